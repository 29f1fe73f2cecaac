/*
 * Sends the look along a five-point curve once per placement. init builds the curve and rests the
 * look on its first point; update waits for the rider, then gives the whole curve to one tween.
 */
#include "game/items/AnimatedFishObstacle13.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/fx/ParticleSystem.hpp"

namespace game {

void AnimatedFishObstacle13::setSkin(int skinID) {
    Skinable::setSkin(skinID);
    engine::GameObject* look = getSkinObject();
    UpDown = look ? &look->transform() : nullptr;
    init();
}

void AnimatedFishObstacle13::init() {
    Done = false;
    if (bubbles) bubbles->play(true);
    myTransform = &transform();
    playerTransform = riderTransform();
    // The sign mirrors the curve: y runs 0, 1, 2, 4, 4 when isLeftRight is true and 0, -1, -2, -4,
    // -4 otherwise. It is read here only, so a later change waits for the next init.
    const float d = isLeftRight ? 1.0f : -1.0f;
    path = {glm::vec3(0, 0, -1.63f), glm::vec3(0, d, 1.5f), glm::vec3(0, 2 * d, 2.5f), glm::vec3(0, 4 * d, 1.5f),
            glm::vec3(0, 4 * d, -1.63f)};
    if (!UpDown) return;
    engine().tweens().killTweensOf(*UpDown);
    UpDown->setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    UpDown->setLocalPosition(path[0]);
}

void AnimatedFishObstacle13::update() {
    if (Done || distanceAlongTrack(myTransform->position().z) >= approachDistance) return;
    Done = true;
    if (bubbles) bubbles->stop(true);
    if (!UpDown) return;
    engine().tweens().killTweensOf(*UpDown);
    engine::PathOptions options;
    // The points are local coordinates, like the rest position set in init.
    options.space = engine::TweenSpace::Local;
    options.resolution = 10;
    options.lookAhead = 0.01f;
    engine().tweens().path(*UpDown, path, leapSeconds, options);
}

}  // namespace game
