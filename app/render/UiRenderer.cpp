// Rotated or scaled widgets are drawn upright in their bounding box on the screen: the game's
// menus only turn a few icons, and an upright icon still reads.
#include "app/render/UiRenderer.hpp"

#include "app/render/ModelIcons.hpp"
#include "game/store/StoreIcons.hpp"

#include "engine/ui/RichText.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiText.hpp"
#include "engine/ui/UiTextInput.hpp"
#include "engine/ui/Utf8.hpp"

#include <glm/glm.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace app {

namespace {

// Turns the UI's draw list into overlay calls, one item at a time in list order. For each item,
// draw sets the clip, finds the upright box on the screen, scales it to framebuffer pixels and
// then draws the image, the text and the input field, whichever the item has. Texts go through a
// measuring pass first, because their size decides where they are anchored and whether fitted has
// to shorten them. Sprite textures and shortened texts are kept between frames, while the list of
// drawn texts is rebuilt by each draw.
SDL_Color toColor(const glm::vec4& c) {
    const auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    // The colour's own alpha is left out here; draw multiplies it into the opacity it passes to
    // drawText.
    return {channel(c.r), channel(c.g), channel(c.b), 255};
}

engine::UiRectangle onScreen(const engine::UiDrawItem& item) {
    if (!item.transformed) return item.rect;
    const engine::UiRectangle& r = item.rect;
    const glm::vec2 corners[4] = {r.min(), {r.x + r.width, r.y}, r.max(), {r.x, r.y + r.height}};
    // Starting from infinities lets the first corner set both bounds. A 40 by 20 rectangle turned
    // a quarter ends as a 20 by 40 box.
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    for (const glm::vec2& c : corners) {
        const glm::vec2 p = glm::vec2(item.toScreen * glm::vec3(c, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Where a text of this size goes in its rectangle, and the overlay alignment to draw it with.
glm::vec2 textAnchor(engine::TextAlign align, const glm::vec4& rect, glm::vec2 size, TextAlign& horizontal) {
    // The alignments are numbered row by row, three to a row, so 5 is column 2 (right) of row 1
    // (middle). Reordering the enum would break this and mirroredAlign.
    const int column = static_cast<int>(align) % 3;
    const int row = static_cast<int>(align) / 3;
    horizontal = column == 0 ? TextAlign::Left : column == 1 ? TextAlign::Centre : TextAlign::Right;
    // x is the line's left edge, middle or right edge to match horizontal, whereas y is its top in
    // every row: a 20 high text centred in a 40 high box at 100 gets y 110.
    const float x = column == 0 ? rect.x : column == 1 ? rect.x + rect.z * 0.5f : rect.x + rect.z;
    const float y = row == 0 ? rect.y : row == 1 ? rect.y + (rect.w - size.y) * 0.5f : rect.y + rect.w - size.y;
    return {x, y};
}

// Left and right change places in a right-to-left layout; the rows stay.
engine::TextAlign mirroredAlign(engine::TextAlign align) {
    const int column = static_cast<int>(align) % 3;
    // Columns 0 and 2 swap and 1 stays: 3 (left of the middle row) becomes 3 - 0 + 2 = 5.
    return static_cast<engine::TextAlign>(static_cast<int>(align) - column + (2 - column));
}

}  // namespace

// The returned reference points into cutTexts and holds until a later call empties the cache, so
// use or copy it before cutting another text.
const std::string& UiRenderer::fitted(TextRenderer& text, const std::string& value, const TextStyle& style, int width) {
    // A board shows the same few dozen names frame after frame; a long one is measured once.
    std::string key = value;
    // The zero byte parts the text from the numbers, so a name ending in digits cannot run into
    // the pixel size.
    key += '\0';
    key += std::to_string(style.pixelSize) + ':' + std::to_string(width);
    if (const auto found = cutTexts.find(key); found != cutTexts.end()) return found->second;
    // Emptied before the new entry goes in, so the reference returned below is not affected.
    if (cutTexts.size() > 512) cutTexts.clear();
    std::vector<std::size_t> ends;  // byte offset after each character
    for (std::size_t pos = 0; pos < value.size();) {
        engine::utf8::decode(value, pos);
        ends.push_back(pos);
    }
    // Needs at least one character, as it reads ends[characters - 1]; the search below never asks
    // for zero.
    const auto fits = [&](std::size_t characters) {
        const SurfacePtr surface = text.render(value.substr(0, ends[characters - 1]) + "\u2026", style);
        return surface && surface->w <= width;
    };
    // The longest start of the text that, closed with the ellipsis, fits the width.
    std::size_t low = 0;
    // The caller has already found the whole text too wide, so at least one character is dropped.
    std::size_t high = ends.empty() ? 0 : ends.size() - 1;
    while (low < high) {
        // Rounded up so that the search ends: with low 3 and high 4 it tries 4, while rounding
        // down would try 3 again and again.
        const std::size_t middle = (low + high + 1) / 2;
        if (fits(middle)) low = middle;
        else high = middle - 1;
    }
    // When not even one character fits, the ellipsis stands alone, whether or not it fits itself.
    std::string cut = low == 0 ? std::string("\u2026") : value.substr(0, ends[low - 1]) + "\u2026";
    return cutTexts.emplace(std::move(key), std::move(cut)).first->second;
}

engine::UiRectangle UiRenderer::inkBox(TextRenderer& text, const DrawnText& drawnText) {
    const SurfacePtr surface = text.render(drawnText.shown, drawnText.style);
    // A text that renders to nothing gets an empty box at its own position.
    if (!surface) return {drawnText.box.x, drawnText.box.y, 0.0f, 0.0f};
    const SDL_Rect ink = TextRenderer::inkBox(*surface);
    const float s = drawnText.scale;
    // The ink is measured in framebuffer pixels and the box is in screen pixels: at scale 2, ink
    // starting 6 pixels in moves the left edge by 3.
    return {drawnText.box.x + static_cast<float>(ink.x) / s, drawnText.box.y + static_cast<float>(ink.y) / s,
            static_cast<float>(ink.w) / s, static_cast<float>(ink.h) / s};
}

// Whole names are tried first, then parts of names in a fixed order, and the first match wins:
// "StarCoin" is a coin (0), not a star (2). Put a new test where earlier ones cannot take its
// names.
int UiRenderer::spriteIndex(const std::string& name) {
    std::string key;
    // The cast to unsigned char matters because tolower is undefined for negative values, which
    // bytes beyond ASCII can be.
    for (const char c : name) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The first-run hints' arrows and the disc behind them.
    if (key == "hint-up") return 10;
    if (key == "hint-down") return 11;
    if (key == "hint-left") return 12;
    if (key == "hint-right") return 13;
    if (key == "hint-disc") return 14;
    if (key == "ring") return 15;
    if (key.find("coin") != std::string::npos) return 0;
    if (key.find("lantern") != std::string::npos || key.find("fanous") != std::string::npos) return 1;
    if (key.find("star") != std::string::npos) return 2;
    if (key.find("crescent") != std::string::npos || key.find("moon") != std::string::npos) return 3;
    if (key.find("note") != std::string::npos) return 4;
    // The power-ups' icons (content/skills.json); double score is the star of its pick-up.
    if (key.find("score") != std::string::npos) return 2;
    if (key.find("shield") != std::string::npos) return 5;
    if (key.find("magnet") != std::string::npos) return 6;
    if (key.find("fly") != std::string::npos || key.find("wing") != std::string::npos) return 7;
    if (key.find("speed") != std::string::npos) return 8;
    if (key.find("heart") != std::string::npos) return 9;
    return -1;
}

// Uploads each sprite once and shares it between all names with the same index. The pointer stays
// good as the map grows, and a missing sprite is not remembered, so it is looked up again next
// time.
const OverlayTexture* UiRenderer::spriteTexture(TextRenderer& text, int index) {
    const auto found = sprites.find(index);
    if (found != sprites.end()) return &found->second;
    SDL_Surface* surface = text.spriteSheet().sprite(index);
    if (!surface) return nullptr;
    return &sprites.emplace(index, OverlayRenderer::upload(*surface)).first->second;
}

void UiRenderer::draw(engine::UiSystem& ui, OverlayRenderer& overlay, TextRenderer* text, float scale, float seconds) {
    drawn.clear();
    for (const engine::UiDrawItem& item : ui.drawList()) {
        if (item.alpha <= 0.0f) continue;
        if (item.clipped)
            overlay.setClip(glm::vec4(item.clip.x, item.clip.y, item.clip.width, item.clip.height) * scale);
        else
            overlay.setClip(std::nullopt);
        const engine::UiRectangle box = onScreen(item);
        const glm::vec4 rect = glm::vec4(box.x, box.y, box.width, box.height) * scale;

        if (item.image) {
            const glm::vec4 colour = item.image->color * item.tint;
            ImageDraw draw;
            draw.position = {rect.x, rect.y};
            draw.size = {rect.z, rect.w};
            draw.tint = colour;
            draw.opacity = item.alpha;
            draw.fill = item.image->fillMethod == engine::FillMethod::Horizontal
                            ? (item.mirrored ? FillMode::HorizontalFromRight : FillMode::Horizontal)
                        : item.image->fillMethod == engine::FillMethod::Radial360 ? FillMode::Radial
                                                                                  : FillMode::None;
            draw.fillAmount = item.image->fillAmount();
            draw.round = item.image->round;
            float startDegrees = item.image->fillStartDegrees;
            // In the mirror image a clockwise sector runs the other way round from the top.
            if (item.mirrored) startDegrees = -(startDegrees + draw.fillAmount * 360.0f);
            if (draw.round && item.transformed) {
                // Drawn turned: the disc keeps its own size about its turned centre.
                const engine::UiRectangle& r = item.rect;
                const glm::vec2 centre = glm::vec2(item.toScreen * glm::vec3(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 1.0f));
                const glm::vec2 axis{item.toScreen[0][0], item.toScreen[0][1]};
                const float stretch = glm::length(axis);
                draw.size = glm::vec2(r.width, r.height) * stretch * scale;
                draw.position = centre * scale - draw.size * 0.5f;
                startDegrees += glm::degrees(std::atan2(axis.y, axis.x));
            }
            draw.fillStart = startDegrees / 360.0f;
            const bool model = !game::StoreIcons::modelOf(item.image->sprite).empty();
            const int index = item.image->sprite.empty() || model ? -1 : spriteIndex(item.image->sprite);
            const OverlayTexture* texture = model ? (modelIcons ? modelIcons->icon(item.image->sprite) : nullptr)
                                            : text && index >= 0 ? spriteTexture(*text, index)
                                                                 : nullptr;
            // A store icon not rendered (yet) shows nothing rather than a blank square.
            if (texture) {
                overlay.drawImage(*texture, draw);
            } else if (!model) {
                // Plain rectangles take their fills too (level bars and the revive offer's
                // countdown are just colour).
                overlay.drawPlain(draw);
            }
        }
        if (item.text && text && !item.text->text().empty()) {
            TextStyle style;
            style.pixelSize = std::max(1, static_cast<int>(std::lround(item.text->fontSize * item.scale * scale)));
            const glm::vec4 colour = item.text->color * item.tint;
            style.color = toColor(colour);
            style.richText = item.text->richText();
            style.rightToLeftDefault = item.mirrored;
            const std::string& words = item.text->shownText(ui.easternArabicDigits());
            const OverlayTexture* image = overlay.textTexture(*text, words, style);
            const std::string* shown = &words;
            if (image && item.text->ellipsis && static_cast<float>(image->size.x) > rect.z) {
                shown = &fitted(*text, words, style, static_cast<int>(rect.z));
                image = overlay.textTexture(*text, *shown, style);
            }
            if (image) {
                TextAlign horizontal = TextAlign::Left;
                const glm::vec2 anchor =
                    textAnchor(item.mirrored ? mirroredAlign(item.text->align) : item.text->align, rect, glm::vec2(image->size), horizontal);
                style.align = horizontal;
                overlay.drawText(*text, *shown, style, anchor, colour.a * item.alpha);
                const float left = horizontal == TextAlign::Left     ? anchor.x
                                   : horizontal == TextAlign::Centre ? anchor.x - static_cast<float>(image->size.x) * 0.5f
                                                                     : anchor.x - static_cast<float>(image->size.x);
                if (recording) drawn.push_back({item.object, *shown, style,
                                 engine::UiRectangle{left / scale, anchor.y / scale, static_cast<float>(image->size.x) / scale,
                                                     static_cast<float>(image->size.y) / scale},
                                 scale});
            }
        }
        if (item.input && text) {
            const bool empty = item.input->text().empty();
            const std::string& shown = empty ? item.input->placeholder : item.input->text();
            TextStyle style;
            style.pixelSize = std::max(1, static_cast<int>(rect.w * 0.5f));
            style.richText = false;
            style.color = empty ? SDL_Color{150, 150, 150, 255} : SDL_Color{30, 30, 30, 255};
            const bool rightToLeft = engine::RichText::direction(shown) == engine::TextDirection::RightToLeft;
            style.align = rightToLeft ? TextAlign::Right : TextAlign::Left;
            const float pad = rect.w * 0.25f;
            const OverlayTexture* image = shown.empty() ? nullptr : overlay.textTexture(*text, shown, style);
            const glm::vec2 size = image ? glm::vec2(image->size) : glm::vec2(0.0f);
            const glm::vec2 at{rightToLeft ? rect.x + rect.z - pad : rect.x + pad, rect.y + (rect.w - size.y) * 0.5f};
            // The width of the text's first `characters` characters, as the field draws them.
            const auto widthBefore = [&](std::size_t characters) {
                if (empty || characters == 0) return 0.0f;
                std::size_t pos = 0;
                for (std::size_t count = 0; pos < shown.size() && count < characters; ++count) engine::utf8::decode(shown, pos);
                if (pos >= shown.size()) return size.x;
                const OverlayTexture* part = overlay.textTexture(*text, shown.substr(0, pos), style);
                return part ? static_cast<float>(part->size.x) : 0.0f;
            };
            const auto xAt = [&](float width) { return rightToLeft ? at.x - width : at.x + width; };
            if (!empty && item.input->focused() && item.input->hasSelection()) {
                const float a = xAt(widthBefore(item.input->selectionStart()));
                const float b = xAt(widthBefore(item.input->selectionEnd()));
                overlay.drawRect({std::min(a, b), rect.y + rect.w * 0.18f}, {std::abs(b - a), rect.w * 0.64f},
                                 {0.55f, 0.72f, 0.98f, 1}, item.alpha);
            }
            if (image) overlay.drawText(*text, shown, style, at, item.alpha);
            if (item.input->focused() && std::fmod(seconds, 1.0f) < 0.6f) {
                const float caretX = empty ? (rightToLeft ? at.x - 2.0f : at.x + 1.0f) : xAt(widthBefore(item.input->caret()));
                overlay.drawRect({caretX, rect.y + rect.w * 0.2f}, {std::max(1.0f, scale * 1.5f), rect.w * 0.6f}, {0.1f, 0.1f, 0.1f, 1},
                                 item.alpha);
            }
        }
    }
    overlay.setClip(std::nullopt);
}

}  // namespace app
