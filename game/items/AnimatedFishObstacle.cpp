/*
 * Plays a two-part leap once per placement. Both enabling and a skin change go through init, which
 * puts the look back at rest and re-arms the trigger; update then waits for the rider and hands
 * the motion to tweens.
 */
#include "game/items/AnimatedFishObstacle.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/fx/ParticleSystem.hpp"

namespace game {

void AnimatedFishObstacle::setSkin(int skinID) {
    Skinable::setSkin(skinID);
    engine::GameObject* look = getSkinObject();
    // Must be set before init, which poses whatever look this points to; null leaves only the
    // bubbles working.
    UpDown = look ? &look->transform() : nullptr;
    init();
}

void AnimatedFishObstacle::init() {
    Done = false;
    if (bubbles) bubbles->play(true);
    myTransform = &transform();
    playerTransform = riderTransform();
    targetRotation = {-180.0f, 0.0f, 0.0f};
    targetPosition = {0.0f, 0.0f, 2.0f};
    if (!UpDown) return;
    engine().tweens().killTweensOf(*UpDown);
    UpDown->setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    startingPosition = UpDown->localPosition();
    // Only the depth is forced to rest; the look keeps its own x and y.
    startingPosition.z = restZ;
    UpDown->setLocalPosition(startingPosition);
}

void AnimatedFishObstacle::update() {
    if (Done || distanceAlongTrack(myTransform->position().z) >= approachDistance) return;
    Done = true;
    if (bubbles) bubbles->stop(true);
    if (!UpDown) return;
    engine::TweenSystem& tweens = engine().tweens();
    engine::Transform& fish = *UpDown;
    tweens.killTweensOf(fish);
    tweens.move(fish, targetPosition, timer);
    // With timer 1 the turn runs from 0.5 s to 1 s, ending with the rise, and its completion
    // starts a further 1 s back down to restZ.
    tweens.rotate(fish, targetRotation, timer * 0.5f).setDelay(timer * 0.5f).onComplete([this] {
        if (UpDown) engine().tweens().moveAxis(*UpDown, engine::TweenAxis::Z, restZ, timer);
    });
}

}  // namespace game
