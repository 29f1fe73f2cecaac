// Builds the prize wheel's panel into a parent object and wires it to the WheelManager: the
// turning wheel with one segment per prize and a peg between each two, the pointer at the top,
// the shine, the spin and close buttons, the wheel's own sound source and the win burst.
// Button names for input scripts: SpinButton and CloseWheelButton.
#pragma once

#include <functional>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

class WheelManager;

class WheelScreen {
public:
    static constexpr const char* panelName = "WheelPanel";
    static constexpr const char* spinButton = "SpinButton";
    static constexpr const char* closeButton = "CloseWheelButton";
    static constexpr int segments = 8;
    // Where segment centres and pegs ride, from the wheel's centre, in canvas units.
    static constexpr float prizeRadius = 285.0f;
    static constexpr float pegRadius = 395.0f;
    // The wheel's trigger areas sit this far above the world, clear of the track's.
    static constexpr float physicsHeight = 100000.0f;

    // The panel fills the parent, laid out for a 1080 x 1920 canvas, and starts hidden.
    // closeAction runs on the close button (the menu's hideWheelPanel); by default the
    // wheel's own exit.
    static engine::GameObject& build(engine::Engine& engine, engine::GameObject& parent, WheelManager& wheel,
                                     std::function<void()> closeAction = {});
};

}  // namespace game
