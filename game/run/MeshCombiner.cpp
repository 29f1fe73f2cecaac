/*
 * Recounts from zero at start by walking the child Shapes; shapes added later stay uncounted.
 */
#include "game/run/MeshCombiner.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/render/Shape.hpp"

namespace game {

void MeshCombiner::start() {
    shapes = 0;
    gameObject().forEachComponentInChildren<engine::Shape>([this](engine::Shape&) { ++shapes; }, true);
}

}  // namespace game
