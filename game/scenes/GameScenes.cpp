// The scene builders. "Game" is still an empty scene; its builders grow with the game.
#include "game/scenes/GameScenes.hpp"

#include "engine/core/Engine.hpp"

namespace game {

void registerGameScenes(engine::Engine& engine) {
    engine.registerScene("Game", [](engine::Engine&) {});
}

}  // namespace game
