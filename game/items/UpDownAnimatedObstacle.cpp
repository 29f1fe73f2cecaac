/*
 * Places a bar low or high at random and, once the rider is near, may slide it to the other
 * height. Each skin change finds the bar again and redraws its start; the frame update then
 * decides once per placement.
 */
#include "game/items/UpDownAnimatedObstacle.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

namespace game {

void UpDownAnimatedObstacle::setSkin(int skinID) {
    Skinable::setSkin(skinID);
    engine::GameObject* look = getSkinObject();
    UpDown = look ? look->child(0) : nullptr;
    init();
}

void UpDownAnimatedObstacle::init() {
    Done = false;
    if (myTransform) engine().tweens().killTweensOf(*myTransform);
    if (!UpDown) return;
    myTransform = &UpDown->transform();
    startingPosition = myTransform->localPosition();
    playerTransform = riderTransform();
    shouldBeClosed = engine().random().range(0.0f, 1.0f) < 0.5f;
    // A draw of 0.3 starts the bar at 0.77 with 2.208547 as its target; 0.7 swaps the two.
    startingPosition.y = shouldBeClosed ? lowHeight : highHeight;
    targetPositionY = shouldBeClosed ? highHeight : lowHeight;
    myTransform->setLocalPosition(startingPosition);
}

void UpDownAnimatedObstacle::update() {
    if (Done || !myTransform) return;
    if (distanceAlongTrack(myTransform->position().z) >= approachDistance) return;
    // Set before the draw, so a bar that stays put is not drawn for again next frame.
    Done = true;
    if (engine().random().range(0.0f, 1.0f) >= 0.5f) return;
    engine().tweens().killTweensOf(*myTransform);
    engine().tweens().moveAxis(*myTransform, engine::TweenAxis::Y, targetPositionY, switchSeconds);
}

}  // namespace game
