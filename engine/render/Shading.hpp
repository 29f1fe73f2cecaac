// How a shape's colour reaches the screen: the light of the day or night, the haze by distance
// and the glow of lamps. The window's shape shader and the readability measures of tools/ both
// take their numbers from here, so what the tools measure is what the player sees.
#pragma once

#include "engine/render/RenderWorld.hpp"

#include <glm/glm.hpp>

namespace engine {

struct SceneLight {
    glm::vec3 direction{0.0f, -1.0f, 0.0f};
    float ambient = 0.5f;
    float diffuse = 0.5f;
    glm::vec3 fogColor{0.8f};
    float fogStart = 60.0f;
    float fogEnd = 220.0f;

    // The light of an atmosphere at its current mix of day and night.
    static SceneLight of(const Atmosphere& air);
    // The same on a full day (dayAmount 1) or a full night (0).
    static SceneLight of(const Atmosphere& air, float dayAmount);

    // A surface's colour on screen: lit by the sun or moon along normal, brightened by its glow
    // (0..1), and hazed at distance from the eye. Mirrors the shape shader of the window.
    glm::vec3 shade(const glm::vec3& color, const glm::vec3& normal, float glow, float distance) const;
};

// Relative luminance of an sRGB colour (0..1 per channel), and the contrast ratio of two
// luminances: (lighter + 0.05) / (darker + 0.05), 1 to 21.
float relativeLuminance(const glm::vec3& srgb);
float contrastRatio(float luminanceA, float luminanceB);

}  // namespace engine
