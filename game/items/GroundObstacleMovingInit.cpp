#include "game/items/GroundObstacleMovingInit.hpp"

#include "engine/core/Transform.hpp"
#include "game/items/MovingElement.hpp"
#include "game/run/LevelManager.hpp"

namespace game {

void GroundObstacleMovingInit::init(float distanceToCheck) {
    checkDistance = distanceToCheck;
    movingElements = {};
    hasBeenInitialized = false;
}

void GroundObstacleMovingInit::update() {
    const LevelManager* level = LevelManager::Instance;
    if (hasBeenInitialized || !level || !level->isStarted) return;
    if (transform().position().z >= checkDistance) return;
    hasBeenInitialized = true;
    for (MovingElement* element : movingElements)
        if (element) element->startMoving();
}

}  // namespace game
