// The sky's directions come from the inverse of the camera's rotation and projection, so the
// horizon stays where the world's horizon is whichever way the camera tilts.
#include "app/render/SkyRenderer.hpp"

#include <glm/gtc/type_ptr.hpp>

namespace app {

namespace {

// Paints the sky with one triangle whose corners come from the vertex number alone: 0, 1 and 2
// land at (-1, -1), (3, -1) and (-1, 3), which covers the whole screen. create builds the program
// and an empty vertex array; draw then hands the shader the inverse camera matrix, the
// atmosphere's colours and the clock. From these the fragment shader gives each pixel a world
// direction, works out a day and a night sky for it and mixes the two. The depth left by the solid
// shapes decides which pixels are shaded, so those shapes have to be drawn before it.
constexpr const char* vertexSource = R"(
out vec2 vNdc;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = corner * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

constexpr const char* fragmentSource = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uDayTop;
uniform vec3 uDayHorizon;
uniform vec3 uNightTop;
uniform vec3 uNightHorizon;
uniform vec3 uFogColor;
uniform float uDayAmount;
uniform float uSeconds;
// In the framebuffer's pixels from the bottom left.
uniform vec2 uMoon;
uniform vec2 uSun;
uniform float uRadius;
in vec2 vNdc;
layout(location = 0) out vec4 fragColor;

float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

float valueNoise(vec2 p) {
    vec2 cell = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    float a = hash(cell), b = hash(cell + vec2(1.0, 0.0)), c = hash(cell + vec2(0.0, 1.0)), d = hash(cell + vec2(1.0, 1.0));
    return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
}

void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w);
    // A camera looking down at the road sees only the lowest quarter of the sky: the blue
    // deepens within it.
    float height = clamp(dir.y / 0.3, 0.0, 1.0);
    float blend = pow(height, 0.6);
    vec3 day = mix(uDayHorizon, uDayTop, blend);
    vec3 night = mix(uNightHorizon, uNightTop, blend);

    float nightAmount = 1.0 - clamp(uDayAmount, 0.0, 1.0);
    vec2 cellCoord = vec2(atan(dir.x, dir.z), asin(clamp(dir.y, -1.0, 1.0))) * 70.0;
    vec2 cell = floor(cellCoord);
    float seed = hash(cell);
    vec2 centre = vec2(hash(cell + 7.1), hash(cell + 3.7)) * 0.6 + 0.2;
    float twinkle = 0.7 + 0.3 * sin(uSeconds * 2.0 + seed * 40.0);
    float star = step(0.975, seed) * (1.0 - smoothstep(0.04, 0.12, length(fract(cellCoord) - centre)));
    night += vec3(star * twinkle * smoothstep(0.02, 0.2, dir.y));

    // The crescent with its star, and the sun, where SkyLights put them on the screen.
    vec2 pixel = gl_FragCoord.xy;
    float moonDistance = length(pixel - uMoon) / uRadius;
    float disc = 1.0 - smoothstep(0.96, 1.0, moonDistance);
    float cut = 1.0 - smoothstep(0.96, 1.0, length(pixel - uMoon - vec2(-0.78, 0.49) * uRadius) / uRadius);
    float crescent = disc * (1.0 - cut);
    float halo = 0.18 * (1.0 - smoothstep(1.0, 3.2, moonDistance));
    vec2 s = (pixel - uMoon - vec2(-0.63, 0.27) * uRadius) / (0.25 * uRadius);
    float points = 0.5 + 0.5 * cos(5.0 * atan(s.x, s.y));
    float starRadius = mix(0.45, 1.0, points * points * points);
    float moonStar = 1.0 - smoothstep(starRadius - 0.15, starRadius + 0.05, length(s));
    float motif = max(crescent, moonStar);
    night = mix(night, vec3(1.0, 0.93, 0.62), clamp(motif + halo, 0.0, 1.0));

    // By day: the sun with its glare, and clouds drifting on a plane high above.
    float sunDistance = length(pixel - uSun) / uRadius;
    day += vec3(1.0, 0.85, 0.55) * (0.35 * (1.0 - smoothstep(0.0, 6.0, sunDistance)));
    day = mix(day, vec3(1.0, 0.98, 0.9), 1.0 - smoothstep(0.7, 0.9, sunDistance));
    if (dir.y > 0.01) {
        vec2 plane = dir.xz / dir.y * 0.35 + vec2(uSeconds * 0.02, 0.0);
        float cloud = 0.65 * valueNoise(plane) + 0.35 * valueNoise(plane * 2.3 + 5.1);
        cloud = smoothstep(0.6, 0.85, cloud) * smoothstep(0.01, 0.06, dir.y);
        day = mix(day, vec3(1.0, 0.99, 0.97), 0.8 * cloud);
    }

    vec3 sky = mix(day, night, nightAmount);
    // Below the horizon the sky is the haze the world fades into.
    sky = mix(sky, uFogColor, smoothstep(0.02, -0.08, dir.y));
    fragColor = vec4(sky, 1.0);
}
)";

}  // namespace

std::optional<SkyRenderer> SkyRenderer::create(GlDialect dialect, std::string& error) {
    auto built = GlProgram::build(dialect, vertexSource, fragmentSource, error);
    if (!built) return std::nullopt;
    SkyRenderer renderer(std::move(*built));
    // The shader reads no attributes, but a core profile context still refuses to draw with no
    // vertex array bound.
    renderer.emptyVertexArray = makeVertexArray();
    return renderer;
}

int SkyRenderer::draw(const engine::Atmosphere& atmosphere, const glm::vec3& fogColor, const glm::mat4& view, const glm::mat4& projection,
                      const SkyLights& lights, int pixelHeight, float seconds) {
    const glm::mat4 rotationOnly = glm::mat4(glm::mat3(view));
    const glm::mat4 inverse = glm::inverse(projection * rotationOnly);
    program.use();
    glUniformMatrix4fv(program.uniform("uInverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inverse));
    const auto set3 = [&](const char* name, const glm::vec3& v) { glUniform3f(program.uniform(name), v.r, v.g, v.b); };
    set3("uDayTop", atmosphere.skyDayTop);
    set3("uDayHorizon", atmosphere.skyDayHorizon);
    set3("uNightTop", atmosphere.skyNightTop);
    set3("uNightHorizon", atmosphere.skyNightHorizon);
    set3("uFogColor", fogColor);
    glUniform1f(program.uniform("uDayAmount"), atmosphere.dayAmount);
    glUniform1f(program.uniform("uSeconds"), seconds);
    const auto height = static_cast<float>(pixelHeight);
    glUniform2f(program.uniform("uMoon"), lights.moon.x, height - lights.moon.y);
    glUniform2f(program.uniform("uSun"), lights.sun.x, height - lights.sun.y);
    glUniform1f(program.uniform("uRadius"), lights.radius);
    // Drawn at the far plane after the solid shapes: only the pixels nothing covers are shaded.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVertexArray.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    return 1;
}

}  // namespace app
