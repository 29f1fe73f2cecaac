// Scenes that open "Game" in one world by Day or by Night from the first piece on, named
// "Game.<World>.<Skin>" (e.g. "Game.River.Night"): for looking at a world and the window's
// screenshot tests, which cannot wait for the run to reach it. Registered beside "Game".
#pragma once

#include <memory>

namespace engine {
class Engine;
}

namespace game {

class GameDataFile;

class LookPreview {
public:
    static void registerAll(engine::Engine& engine, const std::shared_ptr<GameDataFile>& data);
};

}  // namespace game
