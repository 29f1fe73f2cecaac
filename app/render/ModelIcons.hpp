// Store icons drawn from the models themselves: an image whose sprite is "model:<template>"
// shows a picture of that template, rendered once into a texture the first time the icon
// appears (an off-screen copy of the template, lit, framed from the front and above, then
// destroyed). So an icon is always what the player gets, colours and all.
#pragma once

#include "app/render/OverlayRenderer.hpp"
#include "app/render/ShapeRenderer.hpp"

#include "engine/ui/UiSystem.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Scene;
class TemplateLibrary;
}  // namespace engine

namespace app {

class ModelIcons {
public:
    static constexpr int pixels = 256;

    static std::optional<ModelIcons> create(GlDialect dialect, std::string& error);

    // Renders the icons the UI shows this frame and has not drawn before. Call between frames,
    // before the scene is drawn: it uses its own framebuffer and leaves the default one bound.
    void prepare(engine::UiSystem& ui, engine::TemplateLibrary& templates, engine::Scene& scene);
    // The icon of a "model:" sprite once prepared, else nullptr.
    const OverlayTexture* icon(std::string_view sprite) const;

private:
    explicit ModelIcons(ShapeRenderer shapes) : shapes(std::move(shapes)) {}
    std::optional<OverlayTexture> render(std::string_view templateName, engine::TemplateLibrary& templates, engine::Scene& scene);

    ShapeRenderer shapes;
    std::map<std::string, std::optional<OverlayTexture>, std::less<>> icons;
};

}  // namespace app
