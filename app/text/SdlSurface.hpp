// Owning handle of an SDL surface; the text renderer's and sprite sheet's pixels live in these.
#pragma once

#include <SDL.h>

#include <memory>

namespace app {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

inline SurfacePtr makeRgbaSurface(int width, int height) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
}

}  // namespace app
