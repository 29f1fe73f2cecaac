// A button counts as reachable when a tap on its middle lands on it, as the menus' focus has it.
#include "app/window/UiReport.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/UiText.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <vector>

namespace app {

bool writeUiReport(engine::UiSystem& ui, float scale, const std::string& path, std::string& error) {
    struct Seen {
        std::string name;
        std::string text;
        engine::UiRectangle rect;
        engine::UiButton* button;
    };
    std::vector<Seen> seen;
    for (const engine::UiDrawItem& item : ui.drawList()) {
        if (item.alpha <= 0.0f) continue;
        engine::UiRectangle box = ui.screenRect(*item.object);
        if (item.clipped) {
            // Only the part inside the scroll view's window is on the picture.
            const float x0 = std::max(box.x, item.clip.x), y0 = std::max(box.y, item.clip.y);
            const float x1 = std::min(box.x + box.width, item.clip.x + item.clip.width);
            const float y1 = std::min(box.y + box.height, item.clip.y + item.clip.height);
            if (x1 <= x0 || y1 <= y0) continue;
            box = {x0, y0, x1 - x0, y1 - y0};
        }
        if (item.text && !item.text->text().empty() && item.text->color.a > 0.0f)
            seen.push_back({item.object->name(), item.text->text(), box, nullptr});
        if (item.button) seen.push_back({item.object->name(), "", box, item.button});
    }
    auto pixels = [scale](const engine::UiRectangle& r) {
        return nlohmann::json::array({r.x * scale, r.y * scale, r.width * scale, r.height * scale});
    };
    nlohmann::json texts = nlohmann::json::array();
    nlohmann::json buttons = nlohmann::json::array();
    for (const Seen& s : seen) {
        if (!s.button) {
            texts.push_back({{"name", s.name}, {"text", s.text}, {"rect", pixels(s.rect)}});
            continue;
        }
        const auto hit = ui.hitTest({s.rect.x + s.rect.width * 0.5f, s.rect.y + s.rect.height * 0.5f});
        if (!hit || hit->button != s.button) continue;
        buttons.push_back({{"name", s.name}, {"interactable", s.button->interactableInHierarchy()}, {"rect", pixels(s.rect)}});
    }
    std::ofstream out(path);
    out << nlohmann::json{{"texts", texts}, {"buttons", buttons}}.dump(1) << '\n';
    if (!out) {
        error = path + ": cannot write the UI report";
        return false;
    }
    return true;
}

}  // namespace app
