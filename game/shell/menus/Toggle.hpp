// One on/off row of the settings panel: its image shows the "on" or the "off" look. The looks
// are sprites with a colour each, and a label says "On" or "Off", so the state also reads
// without the sprite sheet.
#pragma once

#include "engine/core/Component.hpp"
#include "game/text/LocalizedText.hpp"

#include <glm/vec4.hpp>

#include <string>

namespace engine {
class UiImage;
class UiText;
}  // namespace engine

namespace game {

class Toggle : public engine::Component, public LanguageAware {
public:
    void languageChanged() override;
    engine::UiImage* toggleImage = nullptr;
    std::string onSprite = "toggle_on";
    std::string offSprite = "toggle_off";
    glm::vec4 onColor{0.25f, 0.72f, 0.45f, 1.0f};
    glm::vec4 offColor{0.42f, 0.42f, 0.50f, 1.0f};
    engine::UiText* stateText = nullptr;

    void toggle(bool on);
    bool isOn() const { return state; }

private:
    bool state = false;
};

}  // namespace game
