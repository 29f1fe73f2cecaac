/*
 * Replaces a loose body's velocity with the horizontal push direction times pushPower, discarding
 * its vertical speed.
 */
#include "game/run/Ground.hpp"

#include "engine/physics/Body.hpp"

namespace game {

void Ground::push(engine::Body& body, const glm::vec3& moveDirection) const {
    if (body.isKinematic || moveDirection.y < -0.3f) return;
    body.velocity = glm::vec3(moveDirection.x, 0.0f, moveDirection.z) * pushPower;
}

}  // namespace game
