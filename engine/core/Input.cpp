// Edges (pressed, released) last one frame; the held state and position persist.
#include "engine/core/Input.hpp"

namespace engine {

void Input::pointerPress(glm::vec2 at) {
    position = at;
    held = true;
    pressed = true;
}

void Input::pointerMove(glm::vec2 at) { position = at; }

void Input::pointerRelease(glm::vec2 at) {
    position = at;
    held = false;
    released = true;
}

void Input::setScreenSize(float w, float h) {
    if (w > 0.0f) width = w;
    if (h > 0.0f) height = h;
}

void Input::endFrame() {
    pressed = false;
    released = false;
    keysPressed.fill(false);
}

}  // namespace engine
