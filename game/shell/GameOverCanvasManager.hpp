// The end-of-run summary and revive offer, as far as the run calls it: made transparent at the
// start, shown with the run's coins and lanterns at game over. The screen itself comes with
// the game-over screen.
#pragma once

#include "engine/core/Component.hpp"

namespace game {

class GameOverCanvasManager : public engine::Component {
public:
    float alpha = 1.0f;
    bool shown = false;
    int shownCoins = 0;
    int shownFanous = 0;

    void gameOver(int coins, int fanous) {
        shown = true;
        shownCoins = coins;
        shownFanous = fanous;
    }
};

}  // namespace game
