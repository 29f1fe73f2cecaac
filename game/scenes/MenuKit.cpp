#include "game/scenes/MenuKit.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/UiText.hpp"
#include "game/text/LocalizedText.hpp"

namespace game::menukit {

using engine::GameObject;

GameObject& node(engine::Scene& scene, const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 size,
                 glm::vec2 offset, bool active) {
    GameObject& object = scene.createObject(name, &parent, active);
    object.addComponent<engine::UiRect>().place(anchor, size, offset);
    return object;
}

GameObject& filling(engine::Scene& scene, const char* name, GameObject& parent, glm::vec2 insetMin, glm::vec2 insetMax,
                    bool active) {
    GameObject& object = scene.createObject(name, &parent, active);
    object.addComponent<engine::UiRect>().stretch(insetMin, insetMax);
    return object;
}

void plate(GameObject& object, glm::vec4 color) { object.addComponent<engine::UiImage>("", color); }

engine::UiText& label(engine::Scene& scene, const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 size,
                      std::string_view text, float fontSize, glm::vec2 offset) {
    auto& t = node(scene, name, parent, anchor, size, offset).addComponent<engine::UiText>(text, fontSize);
    t.color = cream;
    t.raycastTarget = false;
    LocalizedText::attach(t, text);
    return t;
}

engine::UiText& caption(engine::Scene& scene, const char* name, GameObject& parent, std::string_view text, float fontSize,
                        engine::TextAlign align, glm::vec4 color) {
    auto& t = filling(scene, name, parent).addComponent<engine::UiText>(text, fontSize, align);
    t.color = color;
    t.raycastTarget = false;
    LocalizedText::attach(t, text);
    return t;
}

engine::UiButton& button(engine::Scene& scene, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 size,
                         glm::vec2 offset, glm::vec4 face, std::string_view text, float fontSize,
                         std::function<void()> action) {
    GameObject& object = node(scene, name, parent, anchor, size, offset);
    plate(object, face);
    auto& b = object.addComponent<engine::UiButton>();
    // A caller may leave the action out and wire the button later through the returned reference.
    if (action) b.addClickAction(std::move(action));
    // The caption is ink only when the face equals gold in all four components; a slightly
    // different gold gets cream. An empty text makes no Label child, which leaves room for a row
    // to add its own.
    if (!text.empty()) caption(scene, "Label", object, text, fontSize, engine::TextAlign::Center, face == gold ? ink : cream);
    return b;
}

GameObject& modal(engine::Scene& scene, const char* name, GameObject& parent, glm::vec2 cardSize, GameObject*& card) {
    // Starts inactive, so whoever owns the panel must switch it on. Contents belong on card,
    // showing and hiding on the returned panel.
    GameObject& panel = filling(scene, name, parent, {0, 0}, {0, 0}, false);
    plate(panel, backdrop);
    card = &node(scene, "Card", panel, {0.5f, 0.5f}, cardSize);
    plate(*card, navy);
    return panel;
}

}  // namespace game::menukit
