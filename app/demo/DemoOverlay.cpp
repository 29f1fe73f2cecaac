// The score counts up with the time, so the text cache sees a new text now and then.
#include "app/demo/DemoOverlay.hpp"

#include <cmath>
#include <string>

namespace app {

// Draws the whole overlay afresh from the elapsed seconds and keeps nothing between calls. Sizes
// and margins are multiplied by scale, and positions are measured from the framebuffer's edges.
// The greeting and score are drawn straight as text, while the coin row and lantern are first
// turned into textures so that they can be partly filled.
void DemoOverlay::draw(OverlayRenderer& overlay, TextRenderer& text, glm::ivec2 framebuffer, float scale, float seconds) {
    const float margin = 16.0f * scale;
    const auto width = static_cast<float>(framebuffer.x);
    const auto height = static_cast<float>(framebuffer.y);

    TextStyle greeting;
    // Pixel sizes are whole numbers, so the fraction is dropped: at scale 1.25, 37.5 becomes 37.
    greeting.pixelSize = static_cast<int>(30.0f * scale);
    greeting.color = {255, 236, 170, 255};
    greeting.align = TextAlign::Centre;
    overlay.drawRect({width * 0.5f - 170.0f * scale, margin * 0.5f}, {340.0f * scale, 52.0f * scale}, {0.1f, 0.05f, 0.2f, 0.55f});
    overlay.drawText(text, "<sprite=1> رمضان كريم <sprite=3>", greeting, {width * 0.5f, margin * 0.5f + 4.0f * scale});

    TextStyle score;
    score.pixelSize = static_cast<int>(26.0f * scale);
    score.align = TextAlign::Right;
    const int points = static_cast<int>(seconds * 12.0f);
    overlay.drawText(text, "<sprite=0> " + std::to_string(points), score, {width - margin, margin});

    TextStyle label;
    label.pixelSize = static_cast<int>(18.0f * scale);
    // A row of coins filling from the left, over a dim copy of itself.
    TextStyle row;
    row.pixelSize = static_cast<int>(28.0f * scale);
    // Without a texture the Magnet label is skipped too, since its place is worked out from the
    // bar's.
    if (const OverlayTexture* coins = overlay.textTexture(text, "<sprite=0><sprite=0><sprite=0><sprite=0><sprite=0>", row)) {
        ImageDraw bar;
        bar.size = glm::vec2(coins->size);
        // y grows downwards: at scale 1, a height of 720 and a row 30 high give 720 - 16 - 30 - 36
        // = 638.
        bar.position = {margin, height - margin - bar.size.y - 36.0f * scale};
        bar.opacity = 0.3f;
        overlay.drawImage(*coins, bar);
        bar.opacity = 1.0f;
        bar.fill = FillMode::Horizontal;
        bar.fillAmount = 1.0f - std::fmod(seconds / 8.0f, 1.0f);
        overlay.drawImage(*coins, bar);
        overlay.drawText(text, "Magnet <sprite=2>", label, {margin, bar.position.y - 24.0f * scale});
    }

    TextStyle icon;
    icon.pixelSize = static_cast<int>(64.0f * scale);
    if (const OverlayTexture* lantern = overlay.textTexture(text, "<sprite=1>", icon)) {
        ImageDraw timer;
        timer.size = glm::vec2(lantern->size);
        timer.position = {width - margin - timer.size.x, height - margin - timer.size.y};
        timer.fill = FillMode::Radial;
        // At 6 seconds, 6 / 5 leaves 0.2, so 0.8 of the lantern is filled.
        timer.fillAmount = 1.0f - std::fmod(seconds / 5.0f, 1.0f);
        // The dim whole lantern goes first, so the emptied part of the bright one stays visible.
        overlay.drawImage(*lantern, ImageDraw{timer.position, timer.size, glm::vec4(1.0f), 0.35f, FillMode::None, 1.0f});
        timer.opacity = 1.0f;
        overlay.drawImage(*lantern, timer);
    }
}

}  // namespace app
