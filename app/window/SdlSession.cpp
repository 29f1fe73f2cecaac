// High-DPI and touch hints are set before SDL starts, as SDL reads them at start-up.
#include "app/window/SdlSession.hpp"

#include <SDL.h>

namespace app {

SdlSession::SdlSession() {
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // Touches arrive as touch events; the mouse events SDL makes from them are ignored.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!started) message = SDL_GetError();
    // Gamepads are welcome, not needed: a machine without the subsystem plays on the keyboard.
    if (started && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) SDL_ClearError();
}

SdlSession::~SdlSession() {
    if (started) SDL_Quit();
}

}  // namespace app
