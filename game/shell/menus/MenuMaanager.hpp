// The menus, as far as the run and the game-over screen call them: the score text and colour,
// the start of a run, the pause button around a death and a revive, the top bar, the wheel
// button and the coin-shortage panel. The menu sections and panels come with the menus
// themselves; until then this keeps what they would show.
#pragma once

#include "engine/core/Component.hpp"

#include "engine/core/GameObject.hpp"

#include <glm/vec4.hpp>

#include <string>
#include <vector>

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
    engine::GameObject* wheelButton = nullptr;
    engine::GameObject* wheelPanel = nullptr;
    // Shown on the home menu only.
    std::vector<engine::GameObject*> homeObjects;

    void startGame() {
        homeShown = false;
        for (engine::GameObject* object : homeObjects) object->setActive(false);
    }
    void updateScoreColor(const glm::vec4& color) { scoreColor = color; }
    void showWheelButton() { setWheelButton(true); }
    void hideWheelButton() { setWheelButton(false); }
    void showWheelPanel() {
        if (wheelButton) wheelButton->setActive(false);
        if (wheelPanel) wheelPanel->setActive(true);
    }
    // Shows the wheel button again when play time still earns a spin (before the win).
    void hideWheelPanel(bool wheelStillEarned) {
        if (wheelPanel) wheelPanel->setActive(false);
        setWheelButton(wheelStillEarned);
    }
    void showPause() { pauseShown = true; }
    void hidePause() { pauseShown = false; }
    void removeTop() { topShown = false; }
    void showCoinsPanel() { ++coinsPanelShown; }

private:
    void setWheelButton(bool shown) {
        wheelButtonShown = shown;
        if (wheelButton) wheelButton->setActive(shown);
    }
};

}  // namespace game
