// The icons that texts show inline with "<sprite=N>": 0 coin, 1 lantern, 2 star, 3 crescent,
// 4 musical note, the power-ups' 5 shield, 6 magnet, 7 wing, 8 speed arrow, 9 a white heart, the
// first-run hints' white arrows 10 up, 11 down, 12 left, 13 right, 14 a white disc and 15 a
// white ring (the revive offer's countdown). Drawn in code at start-up (nothing is loaded); the text renderer scales
// them to the line height.
#pragma once

#include "app/text/SdlSurface.hpp"

#include <vector>

namespace app {

class SpriteSheet {
public:
    SpriteSheet();

    // nullptr for an index the sheet does not have.
    SDL_Surface* sprite(int index) const;
    int count() const { return static_cast<int>(sprites.size()); }

private:
    std::vector<SurfacePtr> sprites;
};

}  // namespace app
