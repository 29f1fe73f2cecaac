// Draws the 2D overlay on top of the world in framebuffer pixels from the top-left corner:
// textured rectangles with a tint, group opacity and a fill (horizontal or radial, as the UI's
// images with fill amounts need), plain rectangles, and texts through the TextRenderer with a
// texture cache. One draw call per rectangle or text.
#pragma once

#include "app/render/GlName.hpp"
#include "app/render/GlProgram.hpp"
#include "app/text/TextRenderer.hpp"

#include <SDL.h>

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace app {

// HorizontalFromRight: the right-to-left interface's bars, filling from the right edge.
enum class FillMode { None, Horizontal, Radial, HorizontalFromRight };

struct OverlayTexture {
    GlTexture texture;
    glm::ivec2 size{0};
};

struct ImageDraw {
    // Position and size in framebuffer pixels; the top-left corner.
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};
    glm::vec4 tint{1.0f};
    // Multiplies the alpha; the opacity of the group the image is in.
    float opacity = 1.0f;
    FillMode fill = FillMode::None;
    // 0..1 of the image shown: from the left edge (horizontal) or clockwise from fillStart (radial).
    float fillAmount = 1.0f;
    // In turns clockwise from the top.
    float fillStart = 0.0f;
    // Only the disc inscribed in the rectangle.
    bool round = false;
};

class OverlayRenderer {
public:
    static std::optional<OverlayRenderer> create(GlDialect dialect, std::string& error);

    // Starts the overlay of a frame of the given pixel size; the draws below count from here.
    void begin(glm::ivec2 framebufferSize);
    // Ends it: texts unused for a while leave the cache. Returns the draw calls made.
    int end();

    static OverlayTexture upload(const SDL_Surface& rgba);
    // Cuts the following draws to a rectangle in framebuffer pixels (top-left origin); nullopt
    // draws everywhere again.
    void setClip(std::optional<glm::vec4> rect);
    void drawImage(const OverlayTexture& image, const ImageDraw& draw);
    void drawRect(glm::vec2 position, glm::vec2 size, glm::vec4 color, float opacity = 1.0f);
    // A plain rectangle in the draw's tint, cut by its fill like an image.
    void drawPlain(const ImageDraw& draw) { drawImage(white, draw); }
    // Draws a text with its top-left corner (Left), top centre (Centre) or top-right corner
    // (Right) at anchor; returns its size in pixels (zero when nothing was drawn).
    glm::ivec2 drawText(TextRenderer& text, const std::string& value, const TextStyle& style, glm::vec2 anchor, float opacity = 1.0f);

    // The texture of a text, rendered on first use and kept while it is drawn; nullptr when
    // nothing could be drawn. For drawing a text as an image (with a fill, say).
    const OverlayTexture* textTexture(TextRenderer& text, const std::string& value, const TextStyle& style);

    std::size_t cachedTexts() const { return textCache.size(); }

private:
    struct CachedText {
        OverlayTexture image;
        std::uint64_t lastUsed = 0;
    };
    using TextKey = std::tuple<std::string, int, std::uint32_t, int, bool, bool>;

    explicit OverlayRenderer(GlProgram program) : program(std::move(program)) {}

    GlProgram program;
    GlVertexArray emptyVertexArray;
    OverlayTexture white;
    std::map<TextKey, CachedText> textCache;
    glm::ivec2 screen{1};
    bool clipping = false;
    std::uint64_t frame = 0;
    int calls = 0;
};

}  // namespace app
