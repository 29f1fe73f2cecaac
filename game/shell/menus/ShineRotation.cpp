// The loop is a routine of this component, so it ends by itself when the shine is hidden.
#include "game/shell/menus/ShineRotation.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

#include <glm/gtc/quaternion.hpp>

namespace game {

void ShineRotation::onEnable() { startRoutine(spin()); }

engine::Routine ShineRotation::spin() {
    while (true) {
        co_await engine::waitRealSeconds(0.01f);
        const glm::vec3 turn = glm::radians(rotationVector * engine().time().deltaTime());
        transform().setLocalRotation(transform().localRotation() * glm::quat(turn));
    }
}

}  // namespace game
