/*
 * Slides the whole obstacle along x while the run is on and turns only its look, so the roll does
 * not bend the path. setSkin supplies the look and onEnable the transform that update moves.
 */
#include "game/items/ObstacleMoveHorizontal.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

#include <glm/gtc/quaternion.hpp>

namespace game {

void ObstacleMoveHorizontal::setSkin(int skinID) {
    Skinable::setSkin(skinID);
    engine::GameObject* look = getSkinObject();
    if (!look) return;
    stone = &look->transform();
    direction = 1;
    stone->setLocalEulerAngles({0.0f, 90.0f, 0.0f});
}

void ObstacleMoveHorizontal::update() {
    if (!runIsOn() || !trans) return;
    trans->translate({speed * static_cast<float>(direction) * engine().time().deltaTime(), 0.0f, 0.0f});
    const float x = trans->position().x;
    if (x > outerLane) direction = -1;
    float turn = static_cast<float>(direction) * 5.0f;
    // The turn was computed from the old direction, so it is set again here along with the
    // reversal.
    if (x < -outerLane) {
        direction = 1;
        turn = 5.0f;
    }
    rotate.x = turn;
    if (stone) stone->setLocalRotation(stone->localRotation() * glm::quat(glm::radians(rotate)));
}

}  // namespace game
