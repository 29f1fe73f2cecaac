// Registers the game's scenes with the engine: the start-up scene and "Game". The window and
// the headless runner call this once, then load the scene they were asked for.
#pragma once

namespace engine {
class Engine;
}

namespace game {

void registerGameScenes(engine::Engine& engine);

}  // namespace game
