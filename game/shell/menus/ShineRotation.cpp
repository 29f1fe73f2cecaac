#include "game/shell/menus/ShineRotation.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Transform.hpp"

#include <glm/gtc/quaternion.hpp>

namespace game {

void ShineRotation::onEnable() { startRoutine(rotate()); }

// Stops with the object: the engine ends a component's routines when it is disabled.
engine::Routine ShineRotation::rotate() {
    for (;;) {
        co_await engine::waitRealSeconds(0.01f);
        const glm::vec3 degrees = rotationVector * engine().time().deltaTime();
        transform().setLocalRotation(transform().localRotation() * glm::quat(glm::radians(degrees)));
    }
}

}  // namespace game
