// The primary pointer (mouse or touch) and the few keys the game reads, fed by the window or
// by the headless runner's input script before each frame, read by the game during it.
#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <cstddef>

namespace engine {

// Next and Previous move the menus' focus (Tab and Shift+Tab, a gamepad's shoulder buttons).
// Pause comes from the platform, not a key: the game went out of sight (lost the focus, was
// minimised or sent to the background); it pauses a run and never resumes one.
enum class Key { Left, Right, Up, Down, Start, Back, Next, Previous, Pause, Count };

class Input {
public:
    void pointerPress(glm::vec2 position);
    void pointerMove(glm::vec2 position);
    void pointerRelease(glm::vec2 position);
    void keyPress(Key key) { keysPressed[static_cast<std::size_t>(key)] = true; }

    bool pointerHeld() const { return held; }
    bool pointerPressedThisFrame() const { return pressed; }
    bool pointerReleasedThisFrame() const { return released; }
    // In pixels from the top-left corner of the screen.
    glm::vec2 pointerPosition() const { return position; }
    bool keyPressedThisFrame(Key key) const { return keysPressed[static_cast<std::size_t>(key)]; }

    void setScreenSize(float width, float height);
    float screenWidth() const { return width; }
    float screenHeight() const { return height; }

    // Clears what happened only in the frame that just ended.
    void endFrame();

private:
    glm::vec2 position{0.0f};
    bool held = false;
    bool pressed = false;
    bool released = false;
    std::array<bool, static_cast<std::size_t>(Key::Count)> keysPressed{};
    float width = 1280.0f;
    float height = 720.0f;
};

}  // namespace engine
