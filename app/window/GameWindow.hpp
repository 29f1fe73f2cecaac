// The desktop window: SDL's video system, a resizable high-DPI window and its OpenGL 3.3 core
// (or ES 3.0) context with GL functions resolved by libepoxy. The window's frame loop owns one.
#pragma once

#include "app/render/GlProgram.hpp"

#include <SDL.h>

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace app {

struct WindowSettings {
    std::string title = "Lantern Run";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool gles = false;
    bool vsync = true;
};

class GameWindow {
public:
    // Opens the window; nullptr with a message when there is no display or no suitable GL.
    static std::unique_ptr<GameWindow> open(const WindowSettings& settings, std::string& error);
    // Only open() makes one; the key keeps the constructor out of reach elsewhere.
    struct Key {
    private:
        friend class GameWindow;
        Key() = default;
    };
    explicit GameWindow(Key) {}
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Size in window (input) pixels and in framebuffer pixels; they differ on high-DPI screens.
    glm::ivec2 windowSize() const;
    glm::ivec2 drawableSize() const;
    GlDialect dialect() const { return glDialect; }
    Uint32 id() const { return SDL_GetWindowID(window.get()); }

    void toggleFullscreen();
    void swap() { SDL_GL_SwapWindow(window.get()); }

private:
    struct WindowDeleter {
        void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    };
    struct ContextDeleter {
        void operator()(void* c) const { SDL_GL_DeleteContext(static_cast<SDL_GLContext>(c)); }
    };

    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<void, ContextDeleter> context;
    GlDialect glDialect = GlDialect::Desktop33;
};

}  // namespace app
