// Each icon is a coverage function over the unit square, sampled four times a pixel so edges
// come out smooth.
#include "app/text/SpriteSheet.hpp"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace app {

namespace {

// Width and height of each sprite in pixels; the paint functions work in 0 to 1 and do not depend
// on it.
constexpr int spriteSize = 64;

using Paint = std::function<glm::vec4(glm::vec2)>;

// Evaluates paint at four points per pixel and averages them into straight, not premultiplied,
// RGBA. Returns a null handle if the surface cannot be created.
SurfacePtr draw(const Paint& paint) {
    SurfacePtr surface = makeRgbaSurface(spriteSize, spriteSize);
    if (!surface) return surface;
    auto* pixels = static_cast<Uint8*>(surface->pixels);
    for (int y = 0; y < spriteSize; ++y)
        for (int x = 0; x < spriteSize; ++x) {
            glm::vec4 sum{0.0f};
            for (int s = 0; s < 4; ++s) {
                // s % 2 picks the column and s / 2 the row, giving offsets of 0.25 and 0.75 within
                // the pixel; for x = 0 the first sample lies at 0.25 / 64.
                const glm::vec2 p{(static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(s % 2)) / spriteSize,
                                  (static_cast<float>(y) + 0.25f + 0.5f * static_cast<float>(s / 2)) / spriteSize};
                const glm::vec4 c = paint(p);
                // Colour is weighted by its alpha, so transparent black samples do not darken an
                // edge. With two gold samples out of four, alpha becomes 0.5 while the colour
                // stays full gold.
                sum += glm::vec4(glm::vec3(c) * c.a, c.a);
            }
            const float alpha = sum.a / 4.0f;
            // Dividing by the summed alpha undoes the weighting; a wholly transparent pixel would
            // divide by zero, so it gets black.
            const glm::vec3 colour = sum.a > 0.0f ? glm::vec3(sum) / sum.a : glm::vec3(0.0f);
            // Rows are stepped by pitch, since SDL may pad them beyond 64 * 4 bytes.
            Uint8* px = pixels + y * surface->pitch + x * 4;
            px[0] = static_cast<Uint8>(std::clamp(colour.r, 0.0f, 1.0f) * 255.0f);
            px[1] = static_cast<Uint8>(std::clamp(colour.g, 0.0f, 1.0f) * 255.0f);
            px[2] = static_cast<Uint8>(std::clamp(colour.b, 0.0f, 1.0f) * 255.0f);
            px[3] = static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
        }
    return surface;
}

// Returns 1 or 0 rather than a bool so that shapes can be multiplied: a * (1 - b) cuts b out of a.
float disc(glm::vec2 p, glm::vec2 centre, float radius) { return glm::length(p - centre) <= radius ? 1.0f : 0.0f; }

float fivePointStar(glm::vec2 p, glm::vec2 centre, float size) {
    const glm::vec2 d = (p - centre) / size;
    // Measures the angle from straight up, as y grows downwards, so one tip points to the top.
    const float angle = std::atan2(d.x, -d.y);
    const float points = 0.5f + 0.5f * std::cos(5.0f * angle);
    // The outline's radius swings between 1 at the tips, every 72 degrees, and 0.45 halfway
    // between them; cubing narrows the points.
    return glm::length(d) <= 0.45f + 0.55f * points * points * points ? 1.0f : 0.0f;
}

glm::vec4 coin(glm::vec2 p) {
    // Tested from the outside in: beyond 0.46 is transparent, 0.36 to 0.46 is the darker rim, and
    // the face is what remains.
    if (!disc(p, {0.5f, 0.5f}, 0.46f)) return glm::vec4(0.0f);
    if (!disc(p, {0.5f, 0.5f}, 0.36f)) return {0.85f, 0.6f, 0.1f, 1.0f};
    const float shine = p.x + p.y < 0.75f ? 0.15f : 0.0f;
    return {1.0f, 0.82f + shine, 0.25f + shine, 1.0f};
}

glm::vec4 lantern(glm::vec2 p) {
    const glm::vec4 metal{0.65f, 0.45f, 0.15f, 1.0f};
    if (p.y < 0.12f) return disc(p, {0.5f, 0.1f}, 0.07f) ? metal : glm::vec4(0.0f);
    // The cap widens downwards from a half-width of 0.028 at y = 0.12 to 0.252 at 0.28.
    if (p.y < 0.28f) return std::abs(p.x - 0.5f) < (p.y - 0.1f) * 1.4f ? metal : glm::vec4(0.0f);
    if (p.y < 0.8f) {
        // The glass bulges from a half-width of 0.08 at both ends to 0.38 in the middle, at y =
        // 0.54. The added 0.08 also keeps the division below away from zero.
        const float half = 0.3f * std::sin((p.y - 0.28f) / 0.52f * 3.14159f) + 0.08f;
        if (std::abs(p.x - 0.5f) > half) return glm::vec4(0.0f);
        const float glow = 1.0f - std::abs(p.x - 0.5f) / half * 0.5f;
        return std::abs(p.x - 0.5f) > half - 0.04f ? metal : glm::vec4(1.0f, 0.7f * glow + 0.2f, 0.2f, 1.0f);
    }
    return std::abs(p.x - 0.5f) < 0.18f - (p.y - 0.8f) * 0.6f ? metal : glm::vec4(0.0f);
}

glm::vec4 star(glm::vec2 p) { return fivePointStar(p, {0.5f, 0.53f}, 0.46f) ? glm::vec4(1.0f, 0.85f, 0.3f, 1.0f) : glm::vec4(0.0f); }

glm::vec4 crescent(glm::vec2 p) {
    // The cutting disc is shifted right and up far enough to break through the edge there, leaving
    // a crescent thickest at the lower left.
    const float inMoon = disc(p, {0.5f, 0.5f}, 0.42f) * (1.0f - disc(p, {0.64f, 0.42f}, 0.36f));
    return inMoon > 0.0f ? glm::vec4(1.0f, 0.92f, 0.55f, 1.0f) : glm::vec4(0.0f);
}

glm::vec4 note(glm::vec2 p) {
    // Scaling y by 1.4 flattens the circle into an ellipse 0.17 by about 0.12 in half-axes, wide
    // enough to overlap the stem.
    const bool head = glm::length((p - glm::vec2(0.38f, 0.76f)) * glm::vec2(1.0f, 1.4f)) < 0.17f;
    const bool stem = p.x > 0.49f && p.x < 0.56f && p.y > 0.15f && p.y < 0.76f;
    const bool flag = p.y > 0.15f && p.y < 0.3f && p.x > 0.5f && p.x < 0.8f - (p.y - 0.15f);
    return head || stem || flag ? glm::vec4(0.95f, 0.95f, 1.0f, 1.0f) : glm::vec4(0.0f);
}

// The power-ups' countdown icons, in the colours of their pick-ups on the track.
glm::vec4 shield(glm::vec2 p) {
    const glm::vec4 gold{1.0f, 0.8f, 0.2f, 1.0f};
    if (!disc(p, {0.5f, 0.5f}, 0.46f)) return glm::vec4(0.0f);
    if (!disc(p, {0.5f, 0.5f}, 0.38f)) return gold;
    const float moon = disc(p, {0.5f, 0.5f}, 0.2f) * (1.0f - disc(p, {0.6f, 0.44f}, 0.17f));
    return moon > 0.0f ? gold : glm::vec4(0.1f, 0.6f, 0.4f, 1.0f);
}

glm::vec4 magnet(glm::vec2 p) {
    // A horseshoe opening upwards: a ring's lower half and two arms, bare metal at the tips.
    const glm::vec2 centre{0.5f, 0.52f};
    const float r = glm::length(p - centre);
    // Each arm spans 0.14 to 0.38 from the middle line, the same as the bend's radii, so the two
    // meet without a step at centre.y.
    const bool arm = std::abs(std::abs(p.x - 0.5f) - 0.26f) < 0.12f && p.y > 0.12f && p.y <= centre.y;
    const bool bend = p.y > centre.y && r > 0.14f && r < 0.38f;
    if (!arm && !bend) return glm::vec4(0.0f);
    return p.y < 0.28f ? glm::vec4(0.85f, 0.88f, 0.92f, 1.0f) : glm::vec4(0.85f, 0.12f, 0.12f, 1.0f);
}

glm::vec4 wing(glm::vec2 p) {
    // A wing of five feathers fanned from its shoulder low on the left, the longest upwards.
    const glm::vec2 root{0.22f, 0.8f};
    for (int i = 0; i < 5; ++i) {
        // The feathers stand at 12, 34, 56, 78 and 100 degrees from vertical, so the last dips
        // just below horizontal.
        const float angle = glm::radians(12.0f + 22.0f * static_cast<float>(i));
        const glm::vec2 along{std::sin(angle), -std::cos(angle)};
        const glm::vec2 d = p - root;
        const float t = glm::dot(d, along);
        const float length = 0.72f - 0.09f * static_cast<float>(i);
        const float across = glm::length(d - along * t);
        // t is the distance along the feather and across the distance from its axis; the
        // half-width grows from 0.01 at the ends to 0.1 in the middle.
        if (t > 0.0f && t < length && across < 0.09f * std::sin(3.14159f * t / length) + 0.01f) return {0.95f, 0.95f, 1.0f, 1.0f};
    }
    return glm::vec4(0.0f);
}

glm::vec4 arrow(glm::vec2 p) {
    const glm::vec4 cyan{0.2f, 0.85f, 1.0f, 1.0f};
    if (p.y >= 0.08f && p.y < 0.5f && std::abs(p.x - 0.5f) < (p.y - 0.08f) * 0.95f) return cyan;
    return p.y >= 0.5f && p.y < 0.92f && std::abs(p.x - 0.5f) < 0.13f ? cyan : glm::vec4(0.0f);
}

// White, so an image tints it: the revive offer's hearts are empty or full by their colour.
glm::vec4 heart(glm::vec2 p) {
    const float x = (p.x - 0.5f) * 2.5f;
    const float y = (0.56f - p.y) * 2.5f;
    // The heart is the region where (x² + y² - 1)³ - x²y³ is at most 0, with y turned upwards. At
    // (0.5, 0.56) x and y are 0 and the value is -1, so that point is inside.
    const float a = x * x + y * y - 1.0f;
    return a * a * a - x * x * y * y * y <= 0.0f ? glm::vec4(1.0f) : glm::vec4(0.0f);
}

// The hints' arrows, white so that an image tints them: a broad head and a short shaft, pointing
// up; the others are the same turned. y grows downwards in a sprite.
glm::vec4 hintArrowUp(glm::vec2 p) {
    const float x = std::abs(p.x - 0.5f);
    const bool head = p.y >= 0.06f && p.y < 0.52f && x < (p.y - 0.06f) * 1.0f;
    const bool shaft = p.y >= 0.52f && p.y < 0.94f && x < 0.15f;
    return head || shaft ? glm::vec4(1.0f) : glm::vec4(0.0f);
}
glm::vec4 hintArrowDown(glm::vec2 p) { return hintArrowUp({p.x, 1.0f - p.y}); }
// Swapping the axes moves the tip from (0.5, 0.06) to (0.06, 0.5); the right arrow also mirrors x,
// which puts it at 0.94.
glm::vec4 hintArrowLeft(glm::vec2 p) { return hintArrowUp({p.y, p.x}); }
glm::vec4 hintArrowRight(glm::vec2 p) { return hintArrowUp({p.y, 1.0f - p.x}); }
glm::vec4 whiteDisc(glm::vec2 p) { return disc(p, {0.5f, 0.5f}, 0.48f) ? glm::vec4(1.0f) : glm::vec4(0.0f); }
glm::vec4 whiteRing(glm::vec2 p) {
    const float r = glm::length(p - glm::vec2(0.5f));
    // The outer radius equals whiteDisc's, so the two line up when drawn over each other.
    return r <= 0.48f && r >= 0.36f ? glm::vec4(1.0f) : glm::vec4(0.0f);
}

}  // namespace

SpriteSheet::SpriteSheet() {
    // The position in this list is the index sprite() takes, from coin at 0 to whiteRing at 15, so
    // reordering changes what callers get. A failed draw still fills its slot with null.
    for (const Paint& paint : {Paint(coin), Paint(lantern), Paint(star), Paint(crescent), Paint(note), Paint(shield), Paint(magnet),
                               Paint(wing), Paint(arrow), Paint(heart), Paint(hintArrowUp), Paint(hintArrowDown),
                               Paint(hintArrowLeft), Paint(hintArrowRight), Paint(whiteDisc), Paint(whiteRing)})
        sprites.push_back(draw(paint));
}

// The surface stays owned by the sheet, so callers must not free it; an index out of range gives
// nullptr.
SDL_Surface* SpriteSheet::sprite(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return sprites[static_cast<std::size_t>(index)].get();
}

}  // namespace app
