/*
 * Decides once per placement, by an even draw, between the fire and the mission marker; enabling
 * restores the undecided look and re-arms the draw.
 */
#include "game/items/FireObstacle.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

namespace game {

void FireObstacle::start() {
    Done = false;
    if (particleSystemToShow) particleSystemToShow->setActive(false);
    myTransform = &transform();
    playerTransform = riderTransform();
}

void FireObstacle::onEnable() {
    Done = false;
    if (particleSystemToShow) particleSystemToShow->setActive(false);
    // An earlier placement that caught fire left the marker hidden.
    if (questObstacle) questObstacle->setActive(true);
}

void FireObstacle::update() {
    if (Done || distanceAlongTrack(transform().position().z) >= approachDistance) return;
    Done = true;
    // A draw of 0.3 lights the fire and hides the marker; 0.7 does the reverse.
    const bool fires = engine().random().range(0.0f, 1.0f) < 0.5f;
    if (questObstacle) questObstacle->setActive(!fires);
    if (particleSystemToShow && fires) particleSystemToShow->setActive(true);
}

}  // namespace game
