// Turns SDL's mouse, touch and key events into the engine's input: the primary pointer in
// window pixels (the engine's screen size follows the window) and the game's keys.
#pragma once

#include "engine/core/Input.hpp"

#include <SDL.h>

#include <glm/glm.hpp>

#include <optional>

namespace app {

class InputBridge {
public:
    explicit InputBridge(engine::Input& input) : input(input) {}

    void setWindowSize(glm::ivec2 size);
    // Returns true when the event was input for the engine.
    bool handle(const SDL_Event& event);

    // The key for an SDL key code, if the game reads it.
    static std::optional<engine::Key> keyFor(SDL_Keycode code);

private:
    glm::vec2 fingerPosition(float x, float y) const { return {x * windowSize.x, y * windowSize.y}; }

    engine::Input& input;
    glm::vec2 windowSize{1280.0f, 720.0f};
    // The finger that acts as the pointer; other fingers are ignored until it lifts.
    std::optional<SDL_FingerID> primaryFinger;
    bool mouseHeld = false;
};

}  // namespace app
