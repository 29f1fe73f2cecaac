// The rectangle is made in the vertex shader from the vertex number, so the overlay needs no
// vertex buffer; fills are cut in the fragment shader.
#include "app/render/OverlayRenderer.hpp"

#include <glm/gtc/constants.hpp>

#include <algorithm>

namespace app {

namespace {

// Texts not drawn for this many frames leave the cache (a changing number makes a new text
// each time it changes).
constexpr std::uint64_t textLifetimeFrames = 120;

// Draws tinted, optionally part-filled rectangles in screen pixels, each a strip of four vertices.
// begin() sets the GL state and the screen size that drawing and setClip() rely on, so those calls
// belong between begin() and end(). A plain rectangle is an image of a one-pixel white texture,
// and a text becomes a texture in a cache keyed by content and style, so both go through
// drawImage(). The frame number raised in begin() stamps a text when it is used, and end() drops
// the stale ones.
constexpr const char* vertexSource = R"(
uniform vec2 uScreen;
uniform vec4 uRect;
out vec2 vUv;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vUv = corner;
    vec2 pixel = uRect.xy + corner * uRect.zw;
    gl_Position = vec4(pixel.x / uScreen.x * 2.0 - 1.0, 1.0 - pixel.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* fragmentSource = R"(
uniform sampler2D uTexture;
uniform vec4 uTint;
uniform int uFill;
uniform float uFillAmount;
uniform float uFillStart;
uniform int uRound;
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
void main() {
    if (uFill == 1 && vUv.x > uFillAmount) discard;
    if (uFill == 3 && vUv.x < 1.0 - uFillAmount) discard;
    if (uRound == 1 && length(vUv - 0.5) > 0.5) discard;
    if (uFill == 2) {
        vec2 d = vUv - 0.5;
        float turn = fract(atan(d.x, -d.y) / 6.28318530718 - uFillStart);
        if (turn > uFillAmount) discard;
    }
    fragColor = texture(uTexture, vUv) * uTint;
}
)";

}  // namespace

std::optional<OverlayRenderer> OverlayRenderer::create(GlDialect dialect, std::string& error) {
    auto built = GlProgram::build(dialect, vertexSource, fragmentSource, error);
    if (!built) return std::nullopt;
    OverlayRenderer renderer(std::move(*built));
    // Core profile OpenGL refuses to draw without a bound vertex array, even when the shader reads
    // no attributes.
    renderer.emptyVertexArray = makeVertexArray();
    SurfacePtr pixel = makeRgbaSurface(1, 1);
    if (!pixel) {
        error = "cannot make the overlay's white pixel";
        return std::nullopt;
    }
    // All four bytes are 255, so the pixel is opaque white in whatever channel order, and the tint
    // passes through unchanged.
    SDL_FillRect(pixel.get(), nullptr, 0xFFFFFFFFu);
    renderer.white = upload(*pixel);
    return renderer;
}

OverlayTexture OverlayRenderer::upload(const SDL_Surface& rgba) {
    OverlayTexture out;
    out.texture = makeTexture();
    out.size = {rgba.w, rgba.h};
    glBindTexture(GL_TEXTURE_2D, out.texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Rows are read as exactly width * 4 bytes apart, so the surface must have no padding at the
    // end of its rows.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba.w, rgba.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.pixels);
    // The default minifying filter expects mipmaps; with just level 0 uploaded, the texture would
    // count as incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return out;
}

void OverlayRenderer::begin(glm::ivec2 framebufferSize) {
    // At least one pixel each way, because the vertex shader divides by the screen size.
    screen = glm::max(framebufferSize, glm::ivec2(1));
    ++frame;
    calls = 0;
    glViewport(0, 0, screen.x, screen.y);
    // Without depth test or depth writes, the order of the calls alone decides what lies on top.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    program.use();
    glUniform2f(program.uniform("uScreen"), static_cast<float>(screen.x), static_cast<float>(screen.y));
    glUniform1i(program.uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(emptyVertexArray.get());
}

void OverlayRenderer::setClip(std::optional<glm::vec4> rect) {
    clipping = rect.has_value();
    if (!clipping) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    const int x = static_cast<int>(rect->x);
    // A negative width or height is an error in glScissor, so it becomes an empty clip that hides
    // everything.
    const int width = std::max(0, static_cast<int>(rect->z));
    const int height = std::max(0, static_cast<int>(rect->w));
    // GL counts the scissor box from the bottom: on a screen 1080 high, a clip at y 100 with
    // height 50 starts at 1080 - 100 - 50 = 930.
    glScissor(x, screen.y - static_cast<int>(rect->y) - height, width, height);
}

int OverlayRenderer::end() {
    // A scissor test left on would also cut later draws and clears outside the overlay.
    if (clipping) setClip(std::nullopt);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    // A text last used in frame 10 survives the end of frame 130 and goes in frame 131. Pointers
    // from textTexture() to an erased entry dangle, so they should not be kept across frames.
    std::erase_if(textCache, [this](const auto& entry) { return frame - entry.second.lastUsed > textLifetimeFrames; });
    return calls;
}

void OverlayRenderer::drawImage(const OverlayTexture& image, const ImageDraw& draw) {
    if (!image.texture || draw.opacity <= 0.0f || draw.size.x <= 0.0f || draw.size.y <= 0.0f) return;
    if (draw.fill != FillMode::None && draw.fillAmount <= 0.0f) return;
    glBindTexture(GL_TEXTURE_2D, image.texture.get());
    glUniform4f(program.uniform("uRect"), draw.position.x, draw.position.y, draw.size.x, draw.size.y);
    glUniform4f(program.uniform("uTint"), draw.tint.r, draw.tint.g, draw.tint.b, draw.tint.a * glm::clamp(draw.opacity, 0.0f, 1.0f));
    glUniform1i(program.uniform("uFill"), static_cast<int>(draw.fill));
    glUniform1f(program.uniform("uFillAmount"), glm::clamp(draw.fillAmount, 0.0f, 1.0f));
    glUniform1f(program.uniform("uFillStart"), draw.fillStart);
    glUniform1i(program.uniform("uRound"), draw.round ? 1 : 0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++calls;
}

void OverlayRenderer::drawRect(glm::vec2 position, glm::vec2 size, glm::vec4 color, float opacity) {
    ImageDraw draw;
    draw.position = position;
    draw.size = size;
    draw.tint = color;
    draw.opacity = opacity;
    drawImage(white, draw);
}

const OverlayTexture* OverlayRenderer::textTexture(TextRenderer& text, const std::string& value, const TextStyle& style) {
    const std::uint32_t colour = (std::uint32_t{style.color.r} << 24) | (std::uint32_t{style.color.g} << 16) |
                                 (std::uint32_t{style.color.b} << 8) | style.color.a;
    // A style field that changes the picture must be in this key, or two looks would share the
    // texture of whichever was drawn first.
    TextKey key{value, style.pixelSize, colour, static_cast<int>(style.align), style.richText, style.rightToLeftDefault};
    auto found = textCache.find(key);
    if (found == textCache.end()) {
        const SurfacePtr surface = text.render(value, style);
        CachedText entry;
        // A text that gives no surface is still cached, with an empty texture, so it is not
        // rendered again each frame while in use.
        if (surface) entry.image = upload(*surface);
        found = textCache.emplace(std::move(key), std::move(entry)).first;
    }
    found->second.lastUsed = frame;
    return found->second.image.texture ? &found->second.image : nullptr;
}

glm::ivec2 OverlayRenderer::drawText(TextRenderer& text, const std::string& value, const TextStyle& style, glm::vec2 anchor,
                                     float opacity) {
    const OverlayTexture* image = textTexture(text, value, style);
    if (!image) return glm::ivec2(0);
    glm::vec2 position = anchor;
    // For a text 300 pixels wide anchored at x 640, the left edge lands at 490 when centred and at
    // 340 when right-aligned.
    if (style.align == TextAlign::Centre) position.x -= static_cast<float>(image->size.x) * 0.5f;
    if (style.align == TextAlign::Right) position.x -= static_cast<float>(image->size.x);
    ImageDraw draw;
    draw.position = position;
    draw.size = glm::vec2(image->size);
    draw.opacity = opacity;
    drawImage(*image, draw);
    return image->size;
}

}  // namespace app
