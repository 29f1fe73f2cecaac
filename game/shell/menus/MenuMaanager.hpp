// The menus, as far as the run and the game-over screen call them: the score text and colour,
// the start of a run, the pause button around a death and a revive, the top bar, the wheel
// button and the coin-shortage panel. The menu sections and panels come with the menus
// themselves; until then this keeps what they would show.
#pragma once

#include "engine/core/Component.hpp"

#include <glm/vec4.hpp>

#include <string>

namespace game {

class MenuMaanager : public engine::Component {
public:
    std::string scoreText;
    glm::vec4 scoreColor{1.0f};
    bool homeShown = true;
    bool wheelButtonShown = false;
    bool pauseShown = false;
    bool topShown = true;
    int coinsPanelShown = 0;

    void startGame() { homeShown = false; }
    void updateScoreColor(const glm::vec4& color) { scoreColor = color; }
    void showWheelButton() { wheelButtonShown = true; }
    void hideWheelButton() { wheelButtonShown = false; }
    void showPause() { pauseShown = true; }
    void hidePause() { pauseShown = false; }
    void removeTop() { topShown = false; }
    void showCoinsPanel() { ++coinsPanelShown; }
};

}  // namespace game
