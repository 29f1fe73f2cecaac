// SDL itself is started and stopped by SdlSession; this class only owns the window and context.
#include "app/window/GameWindow.hpp"

#include "engine/core/Log.hpp"

#include <epoxy/gl.h>

namespace app {

// Opens an SDL window with an OpenGL context and hands both over as one object, which the other
// methods query, resize to full screen and swap. The order is fixed: context attributes, window,
// context, then the calls that need the context to be current. Each failure puts SDL's message in
// error and returns nullptr, and the half-built object releases what it already holds.
std::unique_ptr<GameWindow> GameWindow::open(const WindowSettings& settings, std::string& error) {
    auto result = std::make_unique<GameWindow>(Key{});
    result->glDialect = settings.gles ? GlDialect::Es30 : GlDialect::Desktop33;
    // SDL reads these attributes when it creates the window and the context, so setting them later
    // would not affect either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, settings.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    result->window.reset(SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                                          settings.height, flags));
    if (!result->window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    result->context.reset(SDL_GL_CreateContext(result->window.get()));
    if (!result->context) {
        error = std::string("cannot create the OpenGL context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(result->window.get(), static_cast<SDL_GLContext>(result->context.get()));
    // Adaptive vsync where the driver has it, else plain vsync.
    if (settings.vsync) {
        // SDL returns non-zero when the driver refuses the late-swapping interval -1, and plain
        // vsync is then requested.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    // glGetString needs a current context, so this can only follow SDL_GL_MakeCurrent.
    engine::Log::info(std::string("window: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
                      reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return result;
}

GameWindow::~GameWindow() {
    // The context must go before its window.
    context.reset();
    window.reset();
}

glm::ivec2 GameWindow::windowSize() const {
    glm::ivec2 size{0};
    SDL_GetWindowSize(window.get(), &size.x, &size.y);
    return size;
}

glm::ivec2 GameWindow::drawableSize() const {
    glm::ivec2 size{0};
    SDL_GL_GetDrawableSize(window.get(), &size.x, &size.y);
    return size;
}

void GameWindow::toggleFullscreen() {
    // The state is read from SDL instead of being stored, so it stays right when full screen was
    // chosen in open(). The constant includes the ordinary full-screen bit, so the test holds for
    // either kind.
    const bool full = (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace app
