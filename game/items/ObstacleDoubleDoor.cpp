// The generator draws the door state through setSkin before it switches the obstacle on, so
// the enable step keeps that state (and shows the marker only for open doors) rather than
// resetting it: the approach draw then swings the doors from the state they really are in.
#include "game/items/ObstacleDoubleDoor.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/TriggerVolume.hpp"

namespace game {

void ObstacleDoubleDoor::start() {
    Done = false;
    myTransform = &transform();
    playerTransform = riderTransform();
}

void ObstacleDoubleDoor::onEnable() {
    Done = false;
    myCollider = gameObject().getComponent<engine::TriggerVolume>();
    if (questObstacle) questObstacle->setActive(!isClosed);
}

void ObstacleDoubleDoor::setSkin(int skinID) {
    Skinable::setSkin(skinID);
    engine::GameObject* look = getSkinObject();
    left = look && look->child(0) ? &look->child(0)->transform() : nullptr;
    right = look && look->child(1) ? &look->child(1)->transform() : nullptr;
    checkDoor();
}

void ObstacleDoubleDoor::checkDoor() {
    for (engine::Transform* door : {left, right})
        if (door) door->setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (engine().random().range(0.0f, 1.0f) < 0.5f) openDoors();
    else closeDoors();
}

void ObstacleDoubleDoor::swing(float leftYaw, float rightYaw) {
    engine::TweenSystem& tweens = engine().tweens();
    if (left) {
        tweens.killTweensOf(*left);
        tweens.rotate(*left, {0.0f, leftYaw, 0.0f}, swingSeconds);
    }
    if (right) {
        tweens.killTweensOf(*right);
        tweens.rotate(*right, {0.0f, rightYaw, 0.0f}, swingSeconds);
    }
}

void ObstacleDoubleDoor::openDoors() {
    isClosed = false;
    if (!myCollider) myCollider = gameObject().getComponent<engine::TriggerVolume>();
    if (myCollider) myCollider->setEnabled(false);
    swing(-90.0f, 90.0f);
    if (questObstacle) questObstacle->setActive(true);
}

void ObstacleDoubleDoor::closeDoors() {
    isClosed = true;
    if (!myCollider) myCollider = gameObject().getComponent<engine::TriggerVolume>();
    if (myCollider) myCollider->setEnabled(true);
    swing(0.0f, 0.0f);
}

void ObstacleDoubleDoor::update() {
    if (Done || distanceAlongTrack(transform().position().z) >= approachDistance) return;
    Done = true;
    if (engine().random().range(0.0f, 1.0f) >= 0.5f) return;
    if (isClosed) openDoors();
    else closeDoors();
}

}  // namespace game
