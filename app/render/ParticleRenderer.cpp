// Quads are spread in view space, so they face the camera whatever way it looks; they write no
// depth, so overlapping particles all show.
#include "app/render/ParticleRenderer.hpp"

#include "engine/fx/ParticleSystem.hpp"

#include <glm/gtc/type_ptr.hpp>

#include <cstddef>

namespace app {

namespace {

// Draws particles as soft round quads in a single instanced call. create() records the instance
// layout in a vertex array once; draw() gathers the particles whose size and alpha are above zero,
// uploads them whole and draws four vertices for each. The corners come from gl_VertexID, so the
// buffer holds one entry per particle. Solid things must be drawn first, since the particles test
// depth against them but leave none themselves.
constexpr const char* vertexSource = R"(
layout(location = 0) in vec4 aPositionSize;
layout(location = 1) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec2 uCurve;
out vec2 vCorner;
out vec4 vColor;
out float vDistance;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vec4 viewPosition = uView * vec4(aPositionSize.xyz, 1.0);
    float ahead = max(-viewPosition.z, 0.0);
    viewPosition.xy += uCurve * (ahead * ahead) + corner * (0.5 * aPositionSize.w);
    vCorner = corner;
    vColor = aColor;
    vDistance = length(viewPosition.xyz);
    gl_Position = uProjection * viewPosition;
}
)";

// The disc is opaque up to 0.6 of its radius and fades out at 1: at 0.8 the smoothstep gives 0.5,
// so half the alpha remains. The quad's corners lie beyond 1 and are discarded. The 0.001 floor
// avoids a division by zero when the fog starts and ends at the same distance.
constexpr const char* fragmentSource = R"(
uniform vec3 uFogColor;
uniform vec2 uFogRange;
in vec2 vCorner;
in vec4 vColor;
in float vDistance;
layout(location = 0) out vec4 fragColor;
void main() {
    float edge = 1.0 - smoothstep(0.6, 1.0, length(vCorner));
    if (edge <= 0.0) discard;
    float fog = clamp((vDistance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(vColor.rgb, uFogColor, fog), vColor.a * edge);
}
)";

}  // namespace

std::optional<ParticleRenderer> ParticleRenderer::create(GlDialect dialect, std::string& error) {
    auto built = GlProgram::build(dialect, vertexSource, fragmentSource, error);
    if (!built) return std::nullopt;
    ParticleRenderer renderer(std::move(*built));
    renderer.vertexArray = makeVertexArray();
    renderer.instances = makeBuffer();
    glBindVertexArray(renderer.vertexArray.get());
    // The attribute pointers below remember the buffer bound at this moment, so it must be bound
    // first.
    glBindBuffer(GL_ARRAY_BUFFER, renderer.instances.get());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<const void*>(offsetof(Instance, positionSize)));
    // A divisor of 1 moves on once per instance, so all four corners read the same particle.
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<const void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(1, 1);
    glBindVertexArray(0);
    return renderer;
}

int ParticleRenderer::draw(const engine::ParticleWorld& particles, const glm::mat4& view, const glm::mat4& projection,
                           const engine::CurvedWorld& curve, const glm::vec3& fogColor, glm::vec2 fogRange) {
    gathered.clear();
    for (const engine::ParticleSystem* system : particles.systems())
        for (const engine::Particle& p : system->particles())
            if (p.size > 0.0f && p.color.a > 0.0f) gathered.push_back({glm::vec4(system->worldPosition(p), p.size), p.color});
    // Leaves before any GL state is touched.
    if (gathered.empty()) return 0;

    program.use();
    glUniformMatrix4fv(program.uniform("uView"), 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(program.uniform("uProjection"), 1, GL_FALSE, glm::value_ptr(projection));
    glUniform2f(program.uniform("uCurve"), curve.curveX, curve.curveY);
    glUniform3f(program.uniform("uFogColor"), fogColor.r, fogColor.g, fogColor.b);
    glUniform2f(program.uniform("uFogRange"), fogRange.x, fogRange.y);
    glBindVertexArray(vertexArray.get());
    // The vertex array does not restore this binding, and glBufferData writes to whatever is bound
    // here.
    glBindBuffer(GL_ARRAY_BUFFER, instances.get());
    // New storage under the same buffer name, so the pointers set in create() stay valid.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gathered.size() * sizeof(Instance)), gathered.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(gathered.size()));
    // glClear obeys the depth mask, so leaving it off would stop the next depth clear from
    // working.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    return 1;
}

}  // namespace app
