// Moves a visible focus through the buttons on screen with the keyboard and a gamepad: Tab
// (Key::Next) and Shift+Tab in reading order, the arrows to the nearest button that way, and
// the start key clicks the focused one. Only buttons a tap could reach count, so a panel over
// the menu keeps the focus on itself; the rows of a list count all, and focusing one scrolls it
// into view. While a run is in play the arrows steer and the focus
// rests. With nothing focused the start key is left to the start area, which starts a run from
// "Home": the focus leaves whenever "Home" comes back. A panel's own action takes the focus
// when it comes on screen (Resume on the pause, Play again on the summary, turning the revive
// offer down), and arrows still held from steering are not taken for the menus at once.
#pragma once

#include "engine/core/Component.hpp"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace engine {
class GameObject;
class UiButton;
class UiRect;
}  // namespace engine

namespace game {

class MenuMaanager;
class StartGameOnMouseDown;

class MenuFocus : public engine::Component {
public:
    // The frame drawn around the focused button: an object on a pixel canvas, placed by its rect.
    engine::UiRect* frame = nullptr;
    StartGameOnMouseDown* startArea = nullptr;
    MenuMaanager* menu = nullptr;
    // Object names of the buttons that take the focus when they come on screen.
    std::vector<std::string> takesFocus;
    // Seconds (real time) after steering ends in which the arrows do not move the focus.
    float arrowsQuietSeconds = 0.6f;

    engine::UiButton* focused() const { return current; }
    void focus(engine::UiButton* button);
    // The buttons a tap could reach now, in reading order (top to bottom, left to right).
    std::vector<engine::UiButton*> reachable() const;
    // Moves the focus the way an arrow does (a unit step, y down) or through the reading order.
    void moveBy(glm::vec2 direction);
    void cycle(int step);

protected:
    void start() override;
    void update() override;

private:
    bool steering() const;
    bool isReachable(const engine::UiButton& button) const;
    void showFrame();
    // "Home" opened since the last look: the focus leaves it to the start area.
    void followSection();

    engine::UiButton* current = nullptr;
    std::vector<engine::UiButton*> takers;
    std::vector<bool> takerShown;
    std::string lastSection;
    bool wasSteering = false;
    double arrowsFrom = 0.0;
};

}  // namespace game
