// Where the night's crescent and the day's sun stand on the screen, clear of the heads-up
// display. The sky renderer draws them there and the UI report lists their boxes, so the
// screenshot tests can hold them apart from every counter.
#pragma once

#include <glm/vec2.hpp>

namespace app {

struct SkyLights {
    // Centres in pixels from the top left, and the discs' radius in pixels.
    glm::vec2 moon{0.0f};
    glm::vec2 sun{0.0f};
    float radius = 0.0f;

    static SkyLights place(int width, int height, bool rightToLeft);
};

}  // namespace app
