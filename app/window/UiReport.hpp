// What a screenshot shows of the UI, for the screenshot tests to check against the picture:
// every drawn text with its words and its box, and every button a tap could reach, in the
// picture's pixels, and whether the layout is right to left. Written as JSON next to the PNG (game --ui-report).
#pragma once

#include "app/render/SkyLights.hpp"
#include "app/render/UiRenderer.hpp"

#include <string>
#include <vector>

namespace engine {
class UiSystem;
}

namespace app {

// scale turns UI pixels into the picture's (drawable) pixels. Each text lists its box and,
// from the last draw, the words drawn ("shown": digits as drawn, a cut name with its ellipsis)
// and the box of their visible pixels ("drawn"), so a test can see a text that runs out of
// its box or into another. The sky's light of the moment (the moon at night, else the sun) is
// listed with its box, so a test can keep it clear of the heads-up display.
bool writeUiReport(engine::UiSystem& ui, const std::vector<UiRenderer::DrawnText>& drawn, TextRenderer* text,
                   float scale, const SkyLights& lights, bool night, const std::string& path, std::string& error);

}  // namespace app
