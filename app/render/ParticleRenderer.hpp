// Draws every live particle of the engine's particle effects as a round, camera-facing quad,
// all in one instanced draw call after the shapes, bent and fogged like the world.
#pragma once

#include "app/render/GlName.hpp"
#include "app/render/GlProgram.hpp"

#include "engine/fx/ParticleWorld.hpp"
#include "engine/render/RenderWorld.hpp"

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

namespace app {

class ParticleRenderer {
public:
    static std::optional<ParticleRenderer> create(GlDialect dialect, std::string& error);

    // Returns the number of draw calls made (0 or 1).
    int draw(const engine::ParticleWorld& particles, const glm::mat4& view, const glm::mat4& projection,
             const engine::CurvedWorld& curve, const glm::vec3& fogColor, glm::vec2 fogRange);

private:
    struct Instance {
        // xyz world position, w size (the quad's side in world units).
        glm::vec4 positionSize;
        glm::vec4 color;
    };

    explicit ParticleRenderer(GlProgram program) : program(std::move(program)) {}

    GlProgram program;
    GlVertexArray vertexArray;
    GlBuffer instances;
    std::vector<Instance> gathered;
};

}  // namespace app
