// The demo scene's overlay, standing in for the game's UI until the widget model is drawn:
// an Arabic greeting with a lantern icon (right to left), a score with a coin icon, a round
// timer with a radial fill and a bar with a horizontal one. The frame loop draws it on "Demo".
#pragma once

#include "app/render/OverlayRenderer.hpp"
#include "app/text/TextRenderer.hpp"

#include <glm/glm.hpp>

namespace app {

class DemoOverlay {
public:
    // scale: framebuffer pixels per window pixel (2 on a high-DPI screen).
    void draw(OverlayRenderer& overlay, TextRenderer& text, glm::ivec2 framebuffer, float scale, float seconds);
};

}  // namespace app
