/*
 * Answers the obstacles' shared questions about rider and run from the manager singletons, looked
 * up afresh at each call, so a missing one gives nullptr, infinity or false.
 */
#include "game/items/Obstacle.hpp"

#include "engine/core/Transform.hpp"
#include "game/player/Player.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"

#include <cmath>
#include <limits>

namespace game {

engine::Transform* Obstacle::riderTransform() {
    const GameManager* gm = GameManager::Instance;
    return gm && gm->player ? &gm->player->transform() : nullptr;
}

float Obstacle::distanceAlongTrack(float worldZ) {
    const engine::Transform* rider = riderTransform();
    // Infinity is never below an approach distance, so without a rider nothing is set off.
    return rider ? std::abs(worldZ - rider->position().z) : std::numeric_limits<float>::infinity();
}

bool Obstacle::runIsOn() {
    const LevelManager* level = LevelManager::Instance;
    return level && level->isStarted && !level->isGameOver;
}

}  // namespace game
