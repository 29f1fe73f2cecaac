/*
 * Releases a ground piece's moving elements together, once per init, when the run has started and
 * the piece is near enough.
 */
#include "game/items/GroundObstacleMovingInit.hpp"

#include "engine/core/Transform.hpp"
#include "game/items/MovingElement.hpp"
#include "game/run/LevelManager.hpp"

namespace game {

void GroundObstacleMovingInit::init(float distanceToCheck) {
    _distanceToCheck = distanceToCheck;
    // Empties the list, so elements for the new placement must be added after this call.
    movingElements.clear();
    hasBeenInitialized = false;
}

void GroundObstacleMovingInit::start() {
    hasBeenInitialized = false;
    trans = &transform();
}

void GroundObstacleMovingInit::update() {
    const LevelManager* level = LevelManager::Instance;
    if (hasBeenInitialized || !level || !level->isStarted) return;
    if (trans->position().z >= _distanceToCheck) return;
    hasBeenInitialized = true;
    for (MovingElement* element : movingElements)
        if (element) element->startMoving();
}

}  // namespace game
