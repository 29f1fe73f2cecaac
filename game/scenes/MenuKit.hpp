// The few shapes the menu's builders are made of: placed and stretched rectangles, labels,
// plates and buttons in the menu's colours. Sizes are canvas units of the menu's 1080 x 1920
// column; every label's text comes from the strings table or from the code's own numbers. A
// label given the table's text of a key (Strings::text) reads it again when the language
// changes; in a right-to-left interface the engine's UI mirrors every placement made here.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Scene;
class UiButton;
class UiText;
enum class TextAlign;
}  // namespace engine

namespace game::menukit {

inline constexpr glm::vec4 navy{0.08f, 0.09f, 0.22f, 0.94f};
inline constexpr glm::vec4 navyLight{0.16f, 0.18f, 0.40f, 1.0f};
inline constexpr glm::vec4 gold{0.96f, 0.76f, 0.26f, 1.0f};
inline constexpr glm::vec4 green{0.22f, 0.62f, 0.40f, 1.0f};
inline constexpr glm::vec4 cream{1.0f, 0.97f, 0.90f, 1.0f};
inline constexpr glm::vec4 ink{0.12f, 0.10f, 0.20f, 1.0f};
// Behind texts over the running world: dark enough for cream text on a bright day sky or on
// sand, light enough to leave the night world visible.
inline constexpr glm::vec4 shade{0.0f, 0.0f, 0.0f, 0.5f};
inline constexpr glm::vec4 backdrop{0.02f, 0.03f, 0.10f, 0.72f};
inline constexpr glm::vec4 barBack{1.0f, 1.0f, 1.0f, 0.15f};

engine::GameObject& node(engine::Scene& scene, const std::string& name, engine::GameObject& parent, glm::vec2 anchor,
                         glm::vec2 size, glm::vec2 offset = {0.0f, 0.0f}, bool active = true);
engine::GameObject& filling(engine::Scene& scene, const char* name, engine::GameObject& parent,
                            glm::vec2 insetMin = {0.0f, 0.0f}, glm::vec2 insetMax = {0.0f, 0.0f}, bool active = true);
// A plain coloured rectangle on the object (panels, plates, bars).
void plate(engine::GameObject& object, glm::vec4 color);
engine::UiText& label(engine::Scene& scene, const std::string& name, engine::GameObject& parent, glm::vec2 anchor,
                      glm::vec2 size, std::string_view text, float fontSize, glm::vec2 offset = {0.0f, 0.0f});
// A text that does not catch clicks, filling its parent, aligned as asked.
engine::UiText& caption(engine::Scene& scene, const char* name, engine::GameObject& parent, std::string_view text,
                        float fontSize, engine::TextAlign align, glm::vec4 color);
// A button object with its face colour and a centred caption; the action is added when given.
engine::UiButton& button(engine::Scene& scene, const char* name, engine::GameObject& parent, glm::vec2 anchor,
                         glm::vec2 size, glm::vec2 offset, glm::vec4 face, std::string_view text, float fontSize,
                         std::function<void()> action = {});
// A full-screen backdrop that keeps taps from what lies under it, with a centred card.
engine::GameObject& modal(engine::Scene& scene, const char* name, engine::GameObject& parent, glm::vec2 cardSize,
                          engine::GameObject*& card);

}  // namespace game::menukit
