// Renders one frame of the engine's RenderWorld from its main camera: the sky, every live
// shape, then the live particles. The window's frame loop calls it and reads back how many draw calls it made.
#pragma once

#include "app/render/ParticleRenderer.hpp"
#include "app/render/ShapeRenderer.hpp"
#include "app/render/SkyLights.hpp"
#include "app/render/SkyRenderer.hpp"

#include "engine/fx/ParticleWorld.hpp"
#include "engine/render/RenderWorld.hpp"

#include <glm/glm.hpp>

#include <optional>
#include <string>

namespace app {

class SceneRenderer {
public:
    static std::optional<SceneRenderer> create(GlDialect dialect, std::string& error);

    // Draws into the current framebuffer of the given pixel size, the sky's lights where given.
    // Returns the draw calls.
    int render(const engine::RenderWorld& world, const engine::ParticleWorld& particles, int pixelWidth, int pixelHeight,
               const SkyLights& lights, float seconds);

private:
    SceneRenderer(SkyRenderer sky, ShapeRenderer shapes, ParticleRenderer particles)
        : sky(std::move(sky)), shapes(std::move(shapes)), particles(std::move(particles)) {}

    SkyRenderer sky;
    ShapeRenderer shapes;
    ParticleRenderer particles;
    bool warnedNoCamera = false;
};

}  // namespace app
