// Builds the prize wheel into a panel object (the menu's wheel panel) and wires both to the
// WheelManager: the turning wheel with one segment per prize and a peg between each two, the
// pointer at the top, the shine, the spin and close buttons, the wheel's own sound source and
// the win burst.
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
    static constexpr const char* spinButton = "SpinButton";
    static constexpr const char* closeButton = "CloseWheelButton";
    static constexpr int segments = 8;
    // Where segment centres and pegs ride, from the wheel's centre, in canvas units.
    static constexpr float prizeRadius = 285.0f;
    static constexpr float pegRadius = 395.0f;
    // The wheel's trigger areas sit this far above the world, clear of the track's.
    static constexpr float physicsHeight = 100000.0f;

    // The content fills the panel, laid out for a 1080 x 1920 canvas; the panel keeps its own
    // shown state. closeAction runs on the close button (the menu's hideWheelPanel); by
    // default the wheel's own exit.
    static void build(engine::Engine& engine, engine::GameObject& panel, WheelManager& wheel, std::function<void()> closeAction = {});
};

}  // namespace game
