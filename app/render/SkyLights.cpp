// The heads-up display keeps to the menu canvas's 1080 x 1920 column: on a screen wider than
// that column the lights stand in the free margins beside it, on a narrower one below the
// display's row (310 canvas units from the top). Both keep to the side away from the score box
// and its double-score banner (the left in a left-to-right layout), and off the middle, where
// the hints show.
#include "app/render/SkyLights.hpp"

#include <algorithm>

namespace app {

namespace {

constexpr float canvasWidth = 1080.0f;
constexpr float canvasHeight = 1920.0f;
constexpr float hudBottom = 310.0f;

}  // namespace

SkyLights SkyLights::place(int width, int height, bool rightToLeft) {
    const float w = static_cast<float>(std::max(width, 1));
    const float h = static_cast<float>(std::max(height, 1));
    SkyLights lights;
    lights.radius = 0.05f * std::min(w, h);
    const bool wide = w * canvasHeight > h * canvasWidth;
    const float scale = wide ? h / canvasHeight : w / canvasWidth;
    const float column = canvasWidth * scale;
    const float margin = (w - column) * 0.5f;
    glm::vec2 at{0.2f * w, hudBottom * scale + 1.8f * lights.radius};
    if (margin >= 3.0f * lights.radius) at = {margin * 0.5f, 2.2f * lights.radius};
    if (rightToLeft) at.x = w - at.x;
    lights.moon = lights.sun = at;
    return lights;
}

}  // namespace app
