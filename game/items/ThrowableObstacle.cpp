/*
 * Looks up its own object's physics body at start; rb is null until then.
 */
#include "game/items/ThrowableObstacle.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/Body.hpp"

namespace game {

void ThrowableObstacle::start() { rb = gameObject().getComponent<engine::Body>(); }

}  // namespace game
