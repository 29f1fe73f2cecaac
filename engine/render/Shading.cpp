/*
 * Blends an atmosphere's day and night values into one set of light numbers, then takes a surface
 * colour through them in order: direct light, glow, haze. Shading relies on the light direction
 * having been normalised when the light was built. The luminance and contrast functions hold no
 * state and need only colours or luminances.
 */
#include "engine/render/Shading.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

SceneLight SceneLight::of(const Atmosphere& air) { return of(air, air.dayAmount); }

SceneLight SceneLight::of(const Atmosphere& air, float dayAmount) {
    const float day = std::clamp(dayAmount, 0.0f, 1.0f);
    SceneLight light;
    light.direction = glm::normalize(air.lightDirection);
    light.ambient = glm::mix(air.nightAmbient, air.dayAmbient, day);
    light.diffuse = glm::mix(air.nightDiffuse, air.dayDiffuse, day);
    light.fogColor = glm::mix(air.skyNightHorizon, air.fogColor, day);
    light.fogStart = air.fogStart;
    light.fogEnd = air.fogEnd;
    return light;
}

glm::vec3 SceneLight::shade(const glm::vec3& color, const glm::vec3& normal, float glow, float distance) const {
    const float direct = std::max(glm::dot(glm::normalize(normal), -direction), 0.0f);
    const glm::vec3 lit = color * (ambient + diffuse * direct);
    const float g = std::clamp(glow, 0.0f, 1.0f);
    const glm::vec3 shown = glm::mix(lit, color * 1.15f, g);
    // The floor of 0.001 avoids a division by zero when both fog distances are equal. From 60 to
    // 220, a distance of 140 gives 0.5, and a full glow then halves it to 0.25.
    float fog = std::clamp((distance - fogStart) / std::max(fogEnd - fogStart, 0.001f), 0.0f, 1.0f);
    fog *= 1.0f - 0.5f * g;
    return glm::clamp(glm::mix(shown, fogColor, fog), 0.0f, 1.0f);
}

float relativeLuminance(const glm::vec3& srgb) {
    const auto linear = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(srgb.r) + 0.7152f * linear(srgb.g) + 0.0722f * linear(srgb.b);
}

float contrastRatio(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }

}  // namespace engine
