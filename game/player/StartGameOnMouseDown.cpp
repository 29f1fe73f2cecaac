#include "game/player/StartGameOnMouseDown.hpp"

#include "engine/core/Engine.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"

namespace game {

void StartGameOnMouseDown::update() {
    engine::Input& input = engine().input();
    if (!input.pointerPressedThisFrame() && !input.keyPressedThisFrame(engine::Key::Start)) return;
    if (!GameManager::Instance || (LevelManager::Instance && LevelManager::Instance->isStarted)) return;
    GameManager::Instance->startGame();
}

}  // namespace game
