// Instances are gathered into per-kind arrays that keep their capacity from frame to frame, so
// a steady scene allocates nothing while it renders.
#include "app/render/ShapeRenderer.hpp"

#include "app/render/ShapeMeshes.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace app {

namespace {

// Draws shapes with one instanced call per kind and pass. create() uploads a mesh for each kind
// and records its attribute layout in a vertex array. draw() drops shapes outside the view, fades
// curved ones close to the camera, and sorts the rest by kind into solid and seeThrough lists. The
// solid lists are drawn first, then betweenPasses runs, then the seeThrough lists are blended on
// top. visible() repeats this shader's bend and allows for its tube offset, so the two must change
// together.
constexpr const char* vertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMatrix;
layout(location = 9) in vec4 aColor;
layout(location = 10) in vec4 aParams;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec2 uCurve;
out vec3 vNormal;
out vec4 vColor;
out float vGlow;
out float vDistance;
void main() {
    vec3 local = aPosition + aNormal * aParams.z;
    vec4 viewPosition = uView * (aModel * vec4(local, 1.0));
    float ahead = max(-viewPosition.z, 0.0);
    viewPosition.xy += uCurve * (ahead * ahead * aParams.y);
    vNormal = aNormalMatrix * aNormal;
    vColor = aColor;
    vGlow = aParams.x;
    vDistance = length(viewPosition.xyz);
    gl_Position = uProjection * viewPosition;
}
)";

constexpr const char* fragmentSource = R"(
uniform vec3 uLightDirection;
uniform vec2 uLight;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
in vec3 vNormal;
in vec4 vColor;
in float vGlow;
in float vDistance;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float direct = max(dot(n, -uLightDirection), 0.0);
    vec3 lit = vColor.rgb * (uLight.x + uLight.y * direct);
    vec3 color = mix(lit, vColor.rgb * 1.15, clamp(vGlow, 0.0, 1.0));
    float fog = clamp((vDistance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    // Glowing things shine through the haze a little longer.
    fog *= 1.0 - 0.5 * clamp(vGlow, 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog), vColor.a);
}
)";

// Sets one per-instance vector. A matrix attribute takes one location per column, so the mat4 at 2
// fills 2 to 5 and the mat3 at 6 fills 6 to 8, which is why colour and parameters sit at 9 and 10.
void vec4Attribute(GLuint location, GLsizei stride, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(location, 1);
}

void vec3Attribute(GLuint location, GLsizei stride, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(location, 1);
}

// The side, near and far planes of the view volume in view space, normals pointing inwards.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& projection) {
    // glm stores columns, so the transpose makes the rows of the projection available as m[0] to
    // m[3]. A point is inside when -w <= x <= w, and likewise for y and z, which gives the sums
    // and differences below.
    const glm::mat4 m = glm::transpose(projection);
    std::array<glm::vec4, 6> planes{m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    // With normals of length 1, the dot product in visible() is a real distance and can be
    // compared with a radius.
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
    return planes;
}

// A shape's bounding sphere, bent like its vertices, against the view volume. The bend grows
// with the distance, so the radius grows by how much it varies across the sphere.
bool visible(const glm::mat4& model, float tube, const glm::mat4& view, const std::array<glm::vec4, 6>& planes, glm::vec2 curve) {
    // A box corner is half the sum of the three axes, so half the sum of their lengths can never
    // be too small. A box of 2 by 4 by 4 gets a radius of 5, where its true half diagonal is 3.
    const float extent = glm::length(glm::vec3(model[0])) + glm::length(glm::vec3(model[1])) + glm::length(glm::vec3(model[2]));
    float radius = extent * (0.5f + tube);
    glm::vec4 centre = view * model[3];
    const float ahead = std::max(-centre.z, 0.0f);
    centre.x += curve.x * ahead * ahead;
    centre.y += curve.y * ahead * ahead;
    // The bend goes with the square of the distance, and (ahead + r)^2 - ahead^2 = 2 * ahead * r +
    // r^2. With ahead 10, radius 1 and a curve of 0.01 the radius grows by 0.01 * 21 = 0.21.
    radius += std::max(std::abs(curve.x), std::abs(curve.y)) * (2.0f * ahead * radius + radius * radius);
    for (const glm::vec4& p : planes)
        if (glm::dot(p, glm::vec4(glm::vec3(centre), 1.0f)) < -radius) return false;
    return true;
}

}  // namespace

std::optional<ShapeRenderer> ShapeRenderer::create(GlDialect dialect, std::string& error) {
    auto built = GlProgram::build(dialect, vertexSource, fragmentSource, error);
    if (!built) return std::nullopt;
    ShapeRenderer renderer(std::move(*built));
    // Locations are fixed once the program is linked, so they are looked up here once rather than
    // by name in each draw.
    renderer.viewLocation = renderer.program.uniform("uView");
    renderer.projectionLocation = renderer.program.uniform("uProjection");
    renderer.curveLocation = renderer.program.uniform("uCurve");
    renderer.lightDirectionLocation = renderer.program.uniform("uLightDirection");
    renderer.lightLocation = renderer.program.uniform("uLight");
    renderer.fogColorLocation = renderer.program.uniform("uFogColor");
    renderer.fogRangeLocation = renderer.program.uniform("uFogRange");

    for (std::size_t k = 0; k < kindCount; ++k) {
        // The loop number is used as the kind itself, so the values of ShapeKind must run from 0
        // without gaps for the meshes to match.
        const MeshData data = buildShapeMesh(static_cast<engine::ShapeKind>(k));
        KindMesh& mesh = renderer.meshes[k];
        mesh.vertexArray = makeVertexArray();
        mesh.vertices = makeBuffer();
        mesh.indices = makeBuffer();
        mesh.instances = makeBuffer();
        mesh.indexCount = static_cast<GLsizei>(data.indices.size());
        glBindVertexArray(mesh.vertexArray.get());
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices.get());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        // The vertex array stores this element buffer binding, so it must be bound while the
        // kind's own array is.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.get());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)), data.indices.data(),
                     GL_STATIC_DRAW);
        // Attributes 0 and 1 keep pointing at the mesh vertices; those set from here on read the
        // instance buffer.
        glBindBuffer(GL_ARRAY_BUFFER, mesh.instances.get());
        constexpr GLsizei stride = sizeof(Instance);
        for (GLuint column = 0; column < 4; ++column)
            vec4Attribute(2 + column, stride, offsetof(Instance, model) + column * sizeof(glm::vec4));
        for (GLuint column = 0; column < 3; ++column)
            vec3Attribute(6 + column, stride, offsetof(Instance, normalMatrix) + column * sizeof(glm::vec3));
        vec4Attribute(9, stride, offsetof(Instance, color));
        vec4Attribute(10, stride, offsetof(Instance, params));
    }
    // Unbinding keeps a later element buffer binding from ending up in the last kind's array.
    glBindVertexArray(0);
    return renderer;
}

// Replaces the contents but not the buffer object, so the attribute pointers recorded in create()
// still hold.
void ShapeRenderer::upload(KindMesh& mesh, const std::vector<Instance>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instances.get());
    // Fresh storage each frame keeps the driver from waiting on last frame's draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(), GL_STREAM_DRAW);
}

int ShapeRenderer::draw(const std::vector<engine::Shape*>& shapes, const glm::mat4& view, const glm::mat4& projection,
                        const engine::CurvedWorld& curve, const ShapeLighting& lighting, const std::function<int()>& betweenPasses) {
    for (auto& list : solid) list.clear();
    for (auto& list : seeThrough) list.clear();
    const std::array<glm::vec4, 6> planes = frustumPlanes(projection);
    culledCount = 0;
    for (const engine::Shape* shape : shapes) {
        const auto kind = static_cast<std::size_t>(shape->kind);
        // A kind beyond the known ones would index past the lists; it is skipped and not counted
        // as culled.
        if (kind >= kindCount) continue;
        glm::vec3 scale = shape->size;
        float tube = 0.0f;
        if (shape->kind == engine::ShapeKind::Torus) {
            // size.y is the tube's thickness as a fraction of the ring's radius (0.5 * size.x).
            tube = 0.5f * shape->size.y;
            // The tube must be as thick vertically as sideways, so y takes the mean of the ring's
            // two widths. Size (2, 0.2, 2) gives tube 0.1 and scale (2, 2, 2): a ring of radius 1
            // with a tube of radius 0.2.
            scale.y = 0.5f * (shape->size.x + shape->size.z);
        }
        const glm::mat4 model = glm::scale(shape->transform().localToWorldMatrix(), scale);
        // A shape that is not curved is tested without bend, matching the 0 it passes to the
        // shader in params.y.
        if (!visible(model, tube, view, planes, shape->curved ? glm::vec2(curve.curveX, curve.curveY) : glm::vec2(0.0f))) {
            ++culledCount;
            continue;
        }
        // The inverse transpose keeps normals perpendicular to the surface when the scale is
        // uneven. It alters their length, which the fragment shader evens out.
        Instance instance{model, glm::transpose(glm::inverse(glm::mat3(model))), shape->color,
                          glm::vec4(shape->glow, shape->curved ? 1.0f : 0.0f, tube, 0.0f)};
        // Scenery passing the camera (arches, palms) fades once all of it lies between the lens
        // and the rider, rather than covering the rider; a quarter of its opacity at half way.
        if (shape->curved && lighting.seeThroughNearerThan > 0.0f) {
            const glm::mat4 inView = view * model;
            // Each axis of the model adds half its extent along the view direction, so farthest is
            // how far ahead the deepest point of the shape's box lies.
            const float halfDepth = 0.5f * (std::abs(inView[0].z) + std::abs(inView[1].z) + std::abs(inView[2].z));
            const float farthest = -inView[3].z + halfDepth;
            if (farthest < lighting.seeThroughNearerThan) {
                // With a limit of 8, a farthest point at 6 gives 0.75 and so an opacity factor of
                // 0.625; from 4 inwards the factor stays at 0.25.
                const float near = glm::clamp(farthest / lighting.seeThroughNearerThan, 0.5f, 1.0f);
                instance.color.a *= glm::mix(0.25f, 1.0f, (near - 0.5f) * 2.0f);
            }
        }
        (instance.color.a < 0.999f ? seeThrough : solid)[kind].push_back(instance);
    }

    program.use();
    glUniformMatrix4fv(viewLocation, 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(projectionLocation, 1, GL_FALSE, glm::value_ptr(projection));
    glUniform2f(curveLocation, curve.curveX, curve.curveY);
    // The shader's dot product needs a direction of length 1, so the given one must not be zero.
    const glm::vec3 light = glm::normalize(lighting.lightDirection);
    glUniform3f(lightDirectionLocation, light.x, light.y, light.z);
    glUniform2f(lightLocation, lighting.ambient, lighting.diffuse);
    glUniform3f(fogColorLocation, lighting.fogColor.r, lighting.fogColor.g, lighting.fogColor.b);
    glUniform2f(fogRangeLocation, lighting.fogStart, lighting.fogEnd);

    int calls = 0;
    const auto drawLists = [&](std::array<std::vector<Instance>, kindCount>& lists) {
        for (std::size_t k = 0; k < kindCount; ++k) {
            // An empty list costs neither an upload nor a draw call, so the count returned depends
            // on which kinds are in view.
            if (lists[k].empty()) continue;
            KindMesh& mesh = meshes[k];
            glBindVertexArray(mesh.vertexArray.get());
            upload(mesh, lists[k]);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(lists[k].size()));
            ++calls;
        }
    };
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // Solid shapes fully replace what is behind them, and their depth is what later hides the
    // other draws.
    glDisable(GL_BLEND);
    drawLists(solid);
    if (betweenPasses) {
        calls += betweenPasses();
        // The callback may have switched program or depth test. The uniforms belong to the program
        // and keep their values, so they need no second upload.
        program.use();
        glEnable(GL_DEPTH_TEST);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through shapes are hidden by solid ones but not by each other, as they are drawn kind by
    // kind and not sorted by distance.
    glDepthMask(GL_FALSE);
    drawLists(seeThrough);
    // Depth writing must be on again before the next glClear, which would otherwise leave the old
    // depths in place.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    return calls;
}

}  // namespace app
