/*
 * Runs one approach per enabling. onEnable returns the jar to its still, flameless state and
 * clears Done; update then waits until the rider is nearer than approachDistance and makes a
 * single even draw. setSkin finds the animator inside the current look, so it must run again
 * whenever the look changes.
 */
#include "game/items/ObstacleCoffeePot.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

namespace game {

void ObstacleCoffeePot::setSkin(int skinID) {
    Skinable::setSkin(skinID);
    engine::GameObject* look = getSkinObject();
    animator = look ? look->getComponentInChildren<engine::Animator>(true) : nullptr;
}

void ObstacleCoffeePot::start() {
    Done = false;
    myTransform = &transform();
    playerTransform = riderTransform();
}

void ObstacleCoffeePot::onEnable() {
    Done = false;
    if (questObstacle) questObstacle->setActive(true);
    if (animator) {
        // Speed 0 with play from time 0 holds the first frame; update sets the speed back to 1 to
        // let it run.
        animator->setSpeed(0.0f);
        animator->play(animationName, 0, 0.0f);
    }
    if (particleSystemToShow) particleSystemToShow->setActive(false);
}

void ObstacleCoffeePot::update() {
    if (Done || distanceAlongTrack(transform().position().z) >= approachDistance) return;
    Done = true;
    const bool flames = engine().random().range(0.0f, 1.0f) < 0.5f;
    if (questObstacle) questObstacle->setActive(!flames);
    if (!flames) return;
    if (particleSystemToShow) particleSystemToShow->setActive(true);
    if (animator) {
        animator->setSpeed(1.0f);
        animator->play(animationName, 0, 0.0f);
    }
}

}  // namespace game
