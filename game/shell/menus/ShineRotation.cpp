// A frame hook with its own clock rather than a routine: showing the shine (the wheel's, at the
// win) then allocates no routine frame, and hiding it stops the turning all the same.
#include "game/shell/menus/ShineRotation.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Transform.hpp"

#include <glm/gtc/quaternion.hpp>

namespace game {

void ShineRotation::update() {
    waited += engine().time().unscaledDeltaTime();
    if (waited < stepSeconds) return;
    waited = 0.0f;
    const glm::vec3 turn = glm::radians(rotationVector * engine().time().deltaTime());
    transform().setLocalRotation(transform().localRotation() * glm::quat(turn));
}

}  // namespace game
