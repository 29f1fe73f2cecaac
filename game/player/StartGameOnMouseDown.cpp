/*
 * Two routes lead to startGame(): the click action registered at start, and the press and key
 * polled in update. startGame() itself rejects a call when the level is already started.
 */
#include "game/player/StartGameOnMouseDown.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/UiButton.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"

namespace game {

void StartGameOnMouseDown::start() {
    if (auto* button = gameObject().getComponent<engine::UiButton>()) button->addClickAction([this] { startGame(); });
}

void StartGameOnMouseDown::update() {
    const engine::Input& input = engine().input();
    // With a button on this object, its click action handles the press, so one tap is not taken
    // twice.
    const bool pressAnywhere = input.pointerPressedThisFrame() && !gameObject().getComponent<engine::UiButton>() &&
                               !engine().ui().pointerOverControl(input.pointerPosition());
    if (pressAnywhere || (startsOnKey && input.keyPressedThisFrame(engine::Key::Start))) startGame();
}

void StartGameOnMouseDown::startGame() {
    if (!GameManager::Instance || (LevelManager::Instance && LevelManager::Instance->isStarted)) return;
    GameManager::Instance->startGame();
    gameObject().setActive(false);
}

}  // namespace game
