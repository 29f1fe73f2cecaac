// The roll is a fixed turn per frame, as the look was tuned at the game's frame rate.
#include "game/items/RollingStoneObstacle.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

#include <glm/gtc/quaternion.hpp>

namespace game {

void RollingStoneObstacle::setSkin(int skinID) {
    Skinable::setSkin(skinID);
    if (engine::GameObject* look = getSkinObject()) stone = &look->transform();
}

void RollingStoneObstacle::onEnable() {
    trans = &transform();
    if (stone) stone->setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void RollingStoneObstacle::update() {
    if (!runIsOn() || !playerTransform) return;
    if (std::abs(trans->position().z - playerTransform->position().z) > approachDistance) return;
    trans->translate({0.0f, 0.0f, -speed * engine().time().deltaTime()});
    if (stone) stone->setLocalRotation(stone->localRotation() * glm::quat(glm::radians(rotate)));
}

}  // namespace game
