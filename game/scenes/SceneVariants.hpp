// Variants of "Game", registered beside it: "Game.<World>.<Skin>" (e.g. "Game.River.Night")
// opens one world by Day or by Night from the first piece on, for looking at a world and for
// the window's screenshot tests, which cannot wait for the run to reach it; "Game.Autoplay"
// is played by the built-in player that follows the first-run hints (HintFollower), for the
// window's frame-rate benchmark during a steered run.
#pragma once

#include <memory>

namespace engine {
class Engine;
}

namespace game {

class GameDataFile;

class SceneVariants {
public:
    static void registerAll(engine::Engine& engine, const std::shared_ptr<GameDataFile>& data);
};

}  // namespace game
