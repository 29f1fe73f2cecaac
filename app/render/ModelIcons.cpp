// Characters face +z, the way the track runs, and boards lie flat: the camera looks from the
// front, a little from the side and from above, so faces and the boards' patterns both show.
#include "app/render/ModelIcons.hpp"

#include "app/text/SdlSurface.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/TemplateLibrary.hpp"
#include "engine/render/Shape.hpp"
#include "engine/ui/UiImage.hpp"
#include "game/store/StoreIcons.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstring>
#include <vector>

namespace app {
namespace {

// The corners of every shape, in world space, bound the model.
void bounds(const std::vector<engine::Shape*>& shapes, glm::vec3& lo, glm::vec3& hi) {
    // Starts inside out, so the first corner replaces both ends. An empty list would leave the
    // infinities in place, which is why render checks for parts first.
    lo = glm::vec3(INFINITY);
    hi = glm::vec3(-INFINITY);
    for (const engine::Shape* shape : shapes) {
        // The size is applied before the object's own transform, so it stretches along the shape's
        // local axes.
        const glm::mat4 model = glm::scale(shape->transform().localToWorldMatrix(), shape->size);
        for (int corner = 0; corner < 8; ++corner) {
            // Each bit of the number picks a side on one axis: corner 5, binary 101, is +x, -y,
            // +z.
            const glm::vec3 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
            const glm::vec3 world(model * glm::vec4(local, 1.0f));
            lo = glm::min(lo, world);
            hi = glm::max(hi, world);
        }
    }
}

// One framebuffer with a colour and a depth attachment, released on every path.
struct OffscreenTarget {
    GLuint framebuffer = 0, colour = 0, depth = 0;
    // Leaves its framebuffer bound, which complete, the drawing and glReadPixels all rely on.
    explicit OffscreenTarget(int size) {
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size, size);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, size, size);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    ~OffscreenTarget() {
        // Goes back to framebuffer 0, not to whichever was bound before, so a caller drawing
        // elsewhere must bind its own again.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &depth);
        glDeleteRenderbuffers(1, &colour);
        glDeleteFramebuffers(1, &framebuffer);
    }
    // A copy would delete the same GL names a second time.
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    bool complete() const { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }
};

}  // namespace

std::optional<ModelIcons> ModelIcons::create(GlDialect dialect, std::string& error) {
    auto shapes = ShapeRenderer::create(dialect, error);
    if (!shapes) return std::nullopt;
    return ModelIcons(std::move(*shapes));
}

// Only looks up what prepare has stored. Null means that the sprite has no model, that its icon
// has not been prepared, or that rendering it failed.
const OverlayTexture* ModelIcons::icon(std::string_view sprite) const {
    const std::string_view model = game::StoreIcons::modelOf(sprite);
    if (model.empty()) return nullptr;
    const auto found = icons.find(model);
    return found != icons.end() && found->second ? &*found->second : nullptr;
}

// Renders the icons the current draw list needs and lacks. It makes objects and GL calls, so it
// belongs before the drawing that asks for icon, with the context current.
void ModelIcons::prepare(engine::UiSystem& ui, engine::TemplateLibrary& templates, engine::Scene& scene) {
    for (const engine::UiDrawItem& item : ui.drawList()) {
        if (!item.image) continue;
        const std::string_view model = game::StoreIcons::modelOf(item.image->sprite);
        // A failed render is stored as an empty entry and counts as found, so it is not tried
        // again on each call.
        if (model.empty() || icons.find(model) != icons.end()) continue;
        icons.emplace(std::string(model), render(model, templates, scene));
    }
}

std::optional<OverlayTexture> ModelIcons::render(std::string_view templateName, engine::TemplateLibrary& templates,
                                                 engine::Scene& scene) {
    // The copy is temporary. From here on each path has to reach scene.destroy, so failures leave
    // result empty instead of returning early.
    engine::GameObject* copy = templates.instantiate(templateName, nullptr, false);
    if (!copy) return std::nullopt;
    std::vector<engine::Shape*> parts;
    copy->getComponentsInChildren(parts, true);
    std::optional<OverlayTexture> result;
    if (!parts.empty()) {
        glm::vec3 lo, hi;
        bounds(parts, lo, hi);
        const glm::vec3 centre = (lo + hi) * 0.5f;
        // Half the box's diagonal, the radius of a sphere round the whole model. The floor keeps
        // the near and far planes apart for a model with no extent.
        const float radius = std::max(0.01f, glm::length(hi - lo) * 0.5f);
        // With a half angle of 19 degrees the sphere just fits at 1 / sin 19, about 3.07 radii, so
        // 3.2 leaves a thin border at any model size.
        const glm::vec3 eye = centre + glm::normalize(glm::vec3(0.45f, 0.75f, 1.0f)) * radius * 3.2f;
        const glm::mat4 view = glm::lookAt(eye, centre, {0.0f, 1.0f, 0.0f});
        // The model lies between 2.2 and 4.2 radii from the eye, well within the planes at 0.5 and
        // 8.
        const glm::mat4 projection = glm::perspective(glm::radians(38.0f), 1.0f, radius * 0.5f, radius * 8.0f);
        ShapeLighting light;
        light.lightDirection = glm::normalize(glm::vec3(-0.3f, -1.0f, -0.6f));
        light.ambient = 0.55f;
        light.diffuse = 0.5f;
        // Fog begins so far away that it does not tint a model of ordinary size.
        light.fogStart = 1.0e6f;
        light.fogEnd = 2.0e6f;

        const OffscreenTarget target(pixels);
        if (target.complete()) {
            // The viewport, clear colour and depth settings are not put back afterwards, so later
            // drawing must set its own.
            glViewport(0, 0, pixels, pixels);
            // Zero alpha leaves the area round the model transparent in the icon.
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glDepthMask(GL_TRUE);
            shapes.draw(parts, view, projection, engine::CurvedWorld{}, light);
            SurfacePtr surface = makeRgbaSurface(pixels, pixels);
            std::vector<unsigned char> rows(static_cast<std::size_t>(pixels) * pixels * 4);
            // A row of four-byte pixels is always a multiple of 4, so GL adds no padding and rows
            // is packed tightly.
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glReadPixels(0, 0, pixels, pixels, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
            if (surface) {
                // GL reads bottom row first; the overlay's images go top row first.
                auto* out = static_cast<unsigned char*>(surface->pixels);
                const std::size_t row = static_cast<std::size_t>(pixels) * 4;
                // Copied row by row because the surface's pitch may be wider than its pixels; y 0
                // takes the last row read.
                for (int y = 0; y < pixels; ++y)
                    std::memcpy(out + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch),
                                rows.data() + static_cast<std::size_t>(pixels - 1 - y) * row, row);
                result = OverlayRenderer::upload(*surface);
            }
        } else {
            engine::Log::warning("window: no off-screen target for the icon of " + std::string(templateName));
        }
    }
    scene.destroy(*copy);
    return result;
}

}  // namespace app
