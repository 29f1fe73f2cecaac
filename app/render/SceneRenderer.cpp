// Night dims the sun and pulls the fog towards the night horizon, so the world keeps melting
// into the sky whichever sky shows (the numbers are engine/render/Shading's).
#include "app/render/SceneRenderer.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Shading.hpp"

namespace app {

// Draws a frame by handing one camera, one curve and one fog colour to the sky, shape and particle
// renderers. create() succeeds only if all three can be built, and otherwise leaves the error of
// the first that failed. render() clears the target, derives the light from the atmosphere, then
// adds up the draw calls the three report.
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
                          const SkyLights& lights, float seconds) {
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
    const engine::SceneLight light = engine::SceneLight::of(air);
    const float aspect = static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight > 0 ? pixelHeight : 1);
    const glm::mat4 view = camera->viewMatrix();
    const glm::mat4 projection = camera->projectionMatrix(aspect);
    const glm::vec3 fog = light.fogColor;

    ShapeLighting lighting;
    lighting.lightDirection = light.direction;
    lighting.ambient = light.ambient;
    lighting.diffuse = light.diffuse;
    lighting.fogColor = fog;
    lighting.fogStart = light.fogStart;
    lighting.fogEnd = light.fogEnd;
    lighting.seeThroughNearerThan = air.seeThroughNearerThan;

    int calls = shapes.draw(world.shapes(), view, projection, world.curve, lighting,
                            [&] { return sky.draw(air, fog, view, projection, lights, pixelHeight, seconds); });
    calls += particles.draw(live, view, projection, world.curve, fog, {air.fogStart, air.fogEnd});
    return calls;
}

}  // namespace app
