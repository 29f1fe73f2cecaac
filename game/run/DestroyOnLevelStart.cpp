/*
 * Checks LevelManager every frame and destroys its own game object once isStarted is set.
 */
#include "game/run/DestroyOnLevelStart.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "game/run/LevelManager.hpp"

namespace game {

void DestroyOnLevelStart::update() {
    if (LevelManager::Instance && LevelManager::Instance->isStarted) scene().destroy(gameObject());
}

}  // namespace game
