// The first-run hints' overlay: an arrow and a caption above the road, on a canvas of their own
// under the menus and the game-over screen. Built by the game scene.
#pragma once

namespace engine {
class Engine;
}

namespace game {

class FirstRunHints;
class Player;
class SwipeManager;

class HintOverlay {
public:
    static constexpr int sortOrder = 5;
    static FirstRunHints& build(engine::Engine& engine, Player& player, SwipeManager& swipes);
};

}  // namespace game
