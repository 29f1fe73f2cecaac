#include "game/run/MeshCombiner.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/render/Shape.hpp"

#include <vector>

namespace game {

void MeshCombiner::start() {
    std::vector<engine::Shape*> found;
    gameObject().getComponentsInChildren(found, true);
    shapes = found.size();
}

}  // namespace game
