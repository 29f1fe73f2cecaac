/*
 * Throws a single prop when the rider touches the volume and restores it on each enabling. The
 * pose recorded at awake is what enabling restores. There is no latch: a second touch before the
 * next enabling adds the impulse again. The prop's own box is on only between a throw and the next
 * enabling.
 */
#include "game/items/ThrowObstacleOnCollision.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/Body.hpp"
#include "engine/physics/TriggerVolume.hpp"

namespace game {

void ThrowObstacleOnCollision::awake() {
    if (!vase) return;
    restPosition = vase->transform().localPosition();
    restRotation = vase->transform().localEulerAngles();
}

void ThrowObstacleOnCollision::onEnable() {
    if (!vase) return;
    vase->useGravity = false;
    vase->velocity = glm::vec3(0.0f);
    vase->angularVelocity = glm::vec3(0.0f);
    vase->transform().setLocalPosition(restPosition);
    vase->transform().setLocalEulerAngles(restRotation);
    if (auto* box = vase->gameObject().getComponent<engine::TriggerVolume>()) box->setEnabled(false);
}

void ThrowObstacleOnCollision::onTriggerEnter(engine::TriggerVolume& other) {
    if (other.tag() != "Player" || !vase) return;
    if (auto* box = vase->gameObject().getComponent<engine::TriggerVolume>()) box->setEnabled(true);
    vase->useGravity = true;
    vase->addImpulse(throwImpulse);
}

}  // namespace game
