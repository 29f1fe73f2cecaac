// Night dims the sun and pulls the fog towards the night horizon, so the world keeps melting
// into the sky whichever sky shows.
#include "app/render/SceneRenderer.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"

namespace app {

std::optional<SceneRenderer> SceneRenderer::create(GlDialect dialect, std::string& error) {
    auto sky = SkyRenderer::create(dialect, error);
    if (!sky) return std::nullopt;
    auto shapes = ShapeRenderer::create(dialect, error);
    if (!shapes) return std::nullopt;
    auto particles = ParticleRenderer::create(dialect, error);
    if (!particles) return std::nullopt;
    return SceneRenderer(std::move(*sky), std::move(*shapes), std::move(*particles));
}

int SceneRenderer::render(const engine::RenderWorld& world, const engine::ParticleWorld& live, int pixelWidth, int pixelHeight,
                          float seconds) {
    glViewport(0, 0, pixelWidth, pixelHeight);
    const engine::Camera* camera = world.mainCamera();
    if (!camera) {
        if (!warnedNoCamera) engine::Log::info("window: the scene has no live camera; drawing nothing");
        warnedNoCamera = true;
        glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return 0;
    }
    warnedNoCamera = false;
    const glm::vec4 clear = camera->clearColor;
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const engine::Atmosphere& air = world.atmosphere;
    const float day = glm::clamp(air.dayAmount, 0.0f, 1.0f);
    const float aspect = static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight > 0 ? pixelHeight : 1);
    const glm::mat4 view = camera->viewMatrix();
    const glm::mat4 projection = camera->projectionMatrix(aspect);
    const glm::vec3 fog = glm::mix(air.skyNightHorizon, air.fogColor, day);

    ShapeLighting lighting;
    lighting.lightDirection = air.lightDirection;
    lighting.ambient = glm::mix(0.4f, 0.55f, day);
    lighting.diffuse = glm::mix(0.3f, 0.55f, day);
    lighting.fogColor = fog;
    lighting.fogStart = air.fogStart;
    lighting.fogEnd = air.fogEnd;

    int calls = sky.draw(air, fog, view, projection, seconds);
    calls += shapes.draw(world.shapes(), view, projection, world.curve, lighting);
    calls += particles.draw(live, view, projection, world.curve, fog, {air.fogStart, air.fogEnd});
    return calls;
}

}  // namespace app
