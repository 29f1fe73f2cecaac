// A button counts as reachable when a tap on its middle lands on it, as the menus' focus has it.
#include "app/window/UiReport.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/UiText.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>

namespace app {

bool writeUiReport(engine::UiSystem& ui, const std::vector<UiRenderer::DrawnText>& drawn, TextRenderer* text,
                   float scale, const SkyLights& lights, bool night, const std::string& path, std::string& error) {
    struct Seen {
        std::string name;
        std::string text;
        engine::UiRectangle rect;
        engine::UiButton* button;
        std::string shown;
        std::optional<engine::UiRectangle> drawn;
    };
    std::vector<Seen> seen;
    for (const engine::UiDrawItem& item : ui.drawList()) {
        if (item.alpha <= 0.0f) continue;
        // Only the part inside the scroll view's window is on the picture.
        const auto visible = [&](engine::UiRectangle r) -> std::optional<engine::UiRectangle> {
            if (!item.clipped) return r;
            const float x0 = std::max(r.x, item.clip.x), y0 = std::max(r.y, item.clip.y);
            const float x1 = std::min(r.x + r.width, item.clip.x + item.clip.width);
            const float y1 = std::min(r.y + r.height, item.clip.y + item.clip.height);
            if (x1 <= x0 || y1 <= y0) return std::nullopt;
            return engine::UiRectangle{x0, y0, x1 - x0, y1 - y0};
        };
        const std::optional<engine::UiRectangle> box = visible(ui.screenRect(*item.object));
        if (!box) continue;
        if (item.text && !item.text->text().empty() && item.text->color.a > 0.0f) {
            const auto match = std::find_if(drawn.begin(), drawn.end(),
                                            [&](const UiRenderer::DrawnText& d) { return d.object == item.object; });
            Seen seenText{item.object->name(), item.text->text(), *box, nullptr, {}, std::nullopt};
            if (match != drawn.end()) {
                seenText.shown = match->shown;
                if (text) seenText.drawn = visible(UiRenderer::inkBox(*text, *match));
            }
            seen.push_back(std::move(seenText));
        }
        if (item.button) seen.push_back({item.object->name(), "", *box, item.button, {}, std::nullopt});
    }
    auto pixels = [scale](const engine::UiRectangle& r) {
        return nlohmann::json::array({r.x * scale, r.y * scale, r.width * scale, r.height * scale});
    };
    nlohmann::json texts = nlohmann::json::array();
    nlohmann::json buttons = nlohmann::json::array();
    for (const Seen& s : seen) {
        if (!s.button) {
            nlohmann::json entry{{"name", s.name}, {"text", s.text}, {"rect", pixels(s.rect)}};
            if (!s.shown.empty()) entry["shown"] = s.shown;
            if (s.drawn) entry["drawn"] = pixels(*s.drawn);
            texts.push_back(std::move(entry));
            continue;
        }
        const auto hit = ui.hitTest({s.rect.x + s.rect.width * 0.5f, s.rect.y + s.rect.height * 0.5f});
        if (!hit || hit->button != s.button) continue;
        buttons.push_back({{"name", s.name}, {"interactable", s.button->interactableInHierarchy()}, {"rect", pixels(s.rect)}});
    }
    const glm::vec2 centre = night ? lights.moon : lights.sun;
    const nlohmann::json sky{{"light", night ? "moon" : "sun"},
                             {"rect", {centre.x - lights.radius, centre.y - lights.radius, 2.0f * lights.radius, 2.0f * lights.radius}}};
    std::ofstream out(path);
    out << nlohmann::json{{"rightToLeft", ui.isRightToLeft()}, {"texts", texts}, {"buttons", buttons}, {"sky", sky}}.dump(1) << '\n';
    if (!out) {
        error = path + ": cannot write the UI report";
        return false;
    }
    return true;
}

}  // namespace app
