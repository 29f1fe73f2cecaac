// A turn every 0.01 s of real time (at least a frame apart), by the frame's scaled time: a
// frame hook with a clock rather than a routine, so showing the shine on a win allocates no
// routine frame.
#include "game/shell/menus/ShineRotation.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Transform.hpp"

#include <glm/gtc/quaternion.hpp>

namespace game {

void ShineRotation::update() {
    waited += engine().time().unscaledDeltaTime();
    if (waited < stepSeconds) return;
    waited = 0.0f;
    const glm::vec3 degrees = rotationVector * engine().time().deltaTime();
    transform().setLocalRotation(transform().localRotation() * glm::quat(glm::radians(degrees)));
}

}  // namespace game
