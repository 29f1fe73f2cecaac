// Draws every live engine::Shape with one instanced draw call per shape kind (and one more per
// kind for see-through shapes, drawn after the solid ones): simple directional and ambient
// light, glow, the curved-world bend and fog. The scene renderer calls it once a frame.
#pragma once

#include "app/render/GlName.hpp"
#include "app/render/GlProgram.hpp"

#include "engine/render/RenderWorld.hpp"
#include "engine/render/Shape.hpp"

#include <glm/glm.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <functional>
#include <vector>

namespace app {

struct ShapeLighting {
    glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};
    float ambient = 0.5f;
    float diffuse = 0.5f;
    glm::vec3 fogColor{0.8f};
    float fogStart = 60.0f;
    float fogEnd = 220.0f;
    // World shapes whose centre is nearer the camera than this fade out (0: none do).
    float seeThroughNearerThan = 0.0f;
};

class ShapeRenderer {
public:
    // Builds the meshes and the program; nullopt with a message if the shaders do not build.
    static std::optional<ShapeRenderer> create(GlDialect dialect, std::string& error);

    // Returns the number of draw calls made, betweenPasses' among them: it runs after the solid
    // shapes and before the see-through ones (the sky goes there, so that it shades only the
    // pixels no solid shape covers).
    int draw(const std::vector<engine::Shape*>& shapes, const glm::mat4& view, const glm::mat4& projection,
             const engine::CurvedWorld& curve, const ShapeLighting& lighting, const std::function<int()>& betweenPasses = {});
    // Shapes left out of the last frame because they lay outside the view.
    std::size_t culled() const { return culledCount; }

private:
    struct Instance {
        glm::mat4 model;
        glm::mat3 normalMatrix;
        glm::vec4 color;
        // x glow, y bent by the curved world (0 or 1), z torus tube radius, w unused.
        glm::vec4 params;
    };
    struct KindMesh {
        GlVertexArray vertexArray;
        GlBuffer vertices;
        GlBuffer indices;
        GlBuffer instances;
        GLsizei indexCount = 0;
    };
    static constexpr std::size_t kindCount = 6;

    explicit ShapeRenderer(GlProgram program) : program(std::move(program)) {}
    static void upload(KindMesh& mesh, const std::vector<Instance>& instances);

    GlProgram program;
    std::array<KindMesh, kindCount> meshes;
    std::array<std::vector<Instance>, kindCount> solid;
    std::array<std::vector<Instance>, kindCount> seeThrough;
    std::size_t culledCount = 0;
    GLint viewLocation = -1;
    GLint projectionLocation = -1;
    GLint curveLocation = -1;
    GLint lightDirectionLocation = -1;
    GLint lightLocation = -1;
    GLint fogColorLocation = -1;
    GLint fogRangeLocation = -1;
};

}  // namespace app
