// Registers the game's scenes with the engine: the start-up scene and "Game". The window and
// the headless runner call this once, then load the scene they were asked for.
#pragma once

#include <memory>

namespace engine {
class Engine;
}

namespace game {

class GameDataFile;

void registerGameScenes(engine::Engine& engine);
// Builds "Game" on the given game data; tests play it on levels of their own.
void buildGameScene(engine::Engine& engine, std::shared_ptr<GameDataFile> data);

}  // namespace game
