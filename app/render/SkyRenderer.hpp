// The sky behind the world: a day and a night gradient from horizon to zenith, the day layer
// fading out by Atmosphere::dayAmount, a sun by day, and at night stars with a crescent and its
// star, the lights where SkyLights places them. One full-screen triangle; the scene renderer
// draws it first.
#pragma once

#include "app/render/GlName.hpp"
#include "app/render/GlProgram.hpp"
#include "app/render/SkyLights.hpp"

#include "engine/render/RenderWorld.hpp"

#include <glm/glm.hpp>

#include <optional>
#include <string>

namespace app {

class SkyRenderer {
public:
    static std::optional<SkyRenderer> create(GlDialect dialect, std::string& error);

    // Returns the number of draw calls made. view and projection are the camera's, pixelHeight
    // the framebuffer's; seconds makes the stars twinkle.
    int draw(const engine::Atmosphere& atmosphere, const glm::vec3& fogColor, const glm::mat4& view, const glm::mat4& projection,
             const SkyLights& lights, int pixelHeight, float seconds);

private:
    explicit SkyRenderer(GlProgram program) : program(std::move(program)) {}

    GlProgram program;
    GlVertexArray emptyVertexArray;
};

}  // namespace app
