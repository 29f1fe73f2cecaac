// Renders one frame of the engine's RenderWorld from its main camera: the sky, then every
// live shape. The window's frame loop calls it and reads back how many draw calls it made.
#pragma once

#include "app/render/ShapeRenderer.hpp"
#include "app/render/SkyRenderer.hpp"

#include "engine/render/RenderWorld.hpp"

#include <glm/glm.hpp>

#include <optional>
#include <string>

namespace app {

class SceneRenderer {
public:
    static std::optional<SceneRenderer> create(GlDialect dialect, std::string& error);

    // Draws into the current framebuffer of the given pixel size. Returns the draw calls.
    int render(const engine::RenderWorld& world, int pixelWidth, int pixelHeight, float seconds);

private:
    SceneRenderer(SkyRenderer sky, ShapeRenderer shapes) : sky(std::move(sky)), shapes(std::move(shapes)) {}

    SkyRenderer sky;
    ShapeRenderer shapes;
    bool warnedNoCamera = false;
};

}  // namespace app
