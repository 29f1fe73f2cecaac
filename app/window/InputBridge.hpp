// Turns SDL's mouse, touch and key events into the engine's input: the primary pointer in
// window pixels (the engine's screen size follows the window) and the game's keys; and into
// the UI's: taps on buttons and fields, drags and the wheel on scroll views, typing into the
// focused text field (SDL's text input runs only while a field has focus). Gamepads (SDL's game
// controllers) give the same keys: the D-pad and the left stick steer and move the menus'
// focus, A starts or presses, B and Start go back, the shoulder buttons step the focus.
#pragma once

#include "engine/core/Input.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/verify/RunRecorder.hpp"

#include <SDL.h>

#include <glm/glm.hpp>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace app {

class InputBridge {
public:
    InputBridge(engine::Input& input, engine::UiSystem& ui) : input(input), ui(ui) {}
    ~InputBridge();
    InputBridge(const InputBridge&) = delete;
    InputBridge& operator=(const InputBridge&) = delete;

    // Every event fed to the engine is also told to the recorder, so the run can be played again.
    void setRecorder(game::RunRecorder* value) { recorder = value; }
    void setWindowSize(glm::ivec2 size);
    // Returns true when the event was input for the engine.
    bool handle(const SDL_Event& event);
    // Starts or stops SDL's text input as a field gains or loses focus; once a frame.
    void followTextFocus();

    // The key for an SDL key code, if the game reads it.
    static std::optional<engine::Key> keyFor(SDL_Keycode code);
    static std::optional<engine::Key> keyFor(SDL_GameControllerButton button);
    // Opens every gamepad already plugged in; later ones arrive as events.
    void openGamepads();

    // The window went out of sight (lost the focus, minimised, sent to the background): the
    // game's pause, recorded like a key.
    void outOfSight() { key(engine::Key::Pause); }

private:
    // On the window's pixels, as the mouse is: no finger is placed finer than a pixel, and
    // whole pixels keep a touch run's record to small gaps instead of two floats an event.
    glm::vec2 fingerPosition(float x, float y) const {
        return {std::round(x * windowSize.x), std::round(y * windowSize.y)};
    }
    void press(glm::vec2 at);
    void move(glm::vec2 at);
    void release(glm::vec2 at);
    void key(engine::Key key);
    void noted(game::RunEvent event) {
        if (recorder) recorder->note(std::move(event));
    }

    engine::Input& input;
    engine::UiSystem& ui;
    game::RunRecorder* recorder = nullptr;
    glm::vec2 last{0.0f};
    // SDL starts with text input on; the first frame turns it off until a field has focus.
    bool textInputOn = true;
    glm::vec2 windowSize{1280.0f, 720.0f};
    // The finger that acts as the pointer; other fingers are ignored until it lifts.
    std::optional<SDL_FingerID> primaryFinger;
    bool mouseHeld = false;
    std::vector<SDL_GameController*> gamepads;
    // Where each stick axis last stood: -1, 0 or 1; a key is pressed as it leaves 0.
    std::array<int, SDL_CONTROLLER_AXIS_MAX> axisSide{};
};

}  // namespace app
