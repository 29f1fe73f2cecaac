/*
 * Hides the look and raises its container at each enabling or skin change, then shows and drops it
 * once when the rider is near.
 */
#include "game/items/DropDownObstacle.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

namespace game {

void DropDownObstacle::setSkin(int skinID) {
    Skinable::setSkin(skinID);
    // Taken before init, so that the new look is the one hidden.
    element = getSkinObject();
    init();
}

void DropDownObstacle::init() {
    Done = false;
    if (element) element->setActive(false);
    myTransform = &transform();
    startingPosition = {0.0f, 3.5f, 0.0f};
    playerTransform = riderTransform();
    targetPositionY = 0.0f;
    if (!fallContainer) return;
    // A drop still running from the last placement would otherwise pull the container down again.
    engine().tweens().killTweensOf(*fallContainer);
    fallContainer->setLocalPosition(startingPosition);
}

void DropDownObstacle::update() {
    if (Done || distanceAlongTrack(myTransform->position().z) > approachDistance) return;
    if (element) element->setActive(true);
    Done = true;
    if (!fallContainer) return;
    engine().tweens().killTweensOf(*fallContainer);
    engine().tweens().moveAxis(*fallContainer, engine::TweenAxis::Y, targetPositionY, dropSeconds);
}

}  // namespace game
