// The start area of the home screen: a click on the full-screen button it sits on (or, with
// no button, a press anywhere) or the start key starts the run once, then the area goes away
// so that it no longer covers the screen for the swipes.
#pragma once

#include "engine/core/Component.hpp"

namespace game {

class StartGameOnMouseDown : public engine::Component {
public:
    // Cleared by the menu's focus while a menu button has the focus: the start key then
    // clicks that button instead of starting a run.
    bool startsOnKey = true;

    void startGame();

protected:
    void start() override;
    void update() override;
};

}  // namespace game
