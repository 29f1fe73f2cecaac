// Draws the engine's UI (Engine::ui().drawList()) through the overlay: images as sprites or
// plain rectangles with their fills, texts with sprite tags and right-to-left runs, text
// fields with their placeholder and a caret, all in the groups' opacity, the buttons' tints
// and the scroll views' clips. The window's frame loop calls it after the world.
#pragma once

#include "app/render/OverlayRenderer.hpp"
#include "app/text/TextRenderer.hpp"

#include "engine/ui/UiSystem.hpp"

#include <map>
#include <string>
#include <vector>

namespace app {

class ModelIcons;

class UiRenderer {
public:
    // scale: framebuffer pixels per screen (window) pixel.
    void draw(engine::UiSystem& ui, OverlayRenderer& overlay, TextRenderer* text, float scale, float seconds);

    // The sprite sheet index of an image's sprite name, or -1 (drawn as a plain rectangle).
    static int spriteIndex(const std::string& name);
    // Where "model:" sprites (the store's icons) come from; without it they are not drawn.
    void useModelIcons(const ModelIcons* icons) { modelIcons = icons; }

    // Each text of the last draw as it came out, when recording (the frame of a UI report):
    // the words drawn (digits and cut included), the style and the box of the line's image,
    // in screen pixels. The UI report checks them against the texts' own boxes.
    struct DrawnText {
        const engine::GameObject* object;
        std::string shown;
        TextStyle style;
        engine::UiRectangle box;
        float scale;
    };
    const std::vector<DrawnText>& drawnTexts() const { return drawn; }
    void recordDrawnTexts(bool on) { recording = on; }
    // The box of the text's visible pixels on the screen: its line's image is as tall as the
    // fonts' whole line, more than the letters need (rendered again, for reports only).
    static engine::UiRectangle inkBox(TextRenderer& text, const DrawnText& drawnText);

private:
    const OverlayTexture* spriteTexture(TextRenderer& text, int index);
    // The text cut at its logical end and closed with an ellipsis so that it fits the width.
    const std::string& fitted(TextRenderer& text, const std::string& value, const TextStyle& style, int width);

    std::map<int, OverlayTexture> sprites;
    std::map<std::string, std::string> cutTexts;
    std::vector<DrawnText> drawn;
    bool recording = false;
    const ModelIcons* modelIcons = nullptr;
};

}  // namespace app
