/*
 * Sets the local rotation to the inverse of the parent's so that the two cancel out.
 */
#include "game/store/KeepUpright.hpp"

#include "engine/core/Transform.hpp"

#include <glm/gtc/quaternion.hpp>

namespace game {

void KeepUpright::lateUpdate() {
    const engine::Transform* parent = transform().parent();
    transform().setLocalRotation(parent ? glm::inverse(parent->rotation()) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace game
