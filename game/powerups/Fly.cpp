// The count goes through SkillManager::Instance, which clears itself when the manager goes,
// so pick-ups torn down after it at the end of a scene touch nothing.
#include "game/powerups/Fly.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Transform.hpp"
#include "game/powerups/SkillManager.hpp"

#include <glm/gtc/quaternion.hpp>

namespace game {

void Fly::onEnable() {
    if (SkillManager::Instance) ++SkillManager::Instance->amountOfFlyPresent;
}

void Fly::onDisable() {
    if (SkillManager::Instance) --SkillManager::Instance->amountOfFlyPresent;
}

void Fly::update() {
    const float turn = glm::radians(spinDegreesPerSecond * engine().time().deltaTime());
    transform().setLocalRotation(transform().localRotation() * glm::angleAxis(turn, glm::vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace game
