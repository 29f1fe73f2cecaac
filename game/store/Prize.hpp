// One segment of the prize wheel: its amounts, the highlight shown when it is won, and the
// icon and text that show what it pays. WheelManager fills and selects them.
#pragma once

#include "engine/core/Component.hpp"
#include "game/text/LocalizedText.hpp"

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
class UiImage;
class UiText;
}  // namespace engine

namespace game {

class Prize : public engine::Component, public LanguageAware {
public:
    void languageChanged() override;
    engine::GameObject* selected = nullptr;
    engine::UiImage* icon = nullptr;
    engine::UiText* text = nullptr;
    std::int32_t bonusCoins = 0;
    std::int32_t bonusFanous = 0;
    std::string coinSprite = "coin";
    std::string fanousSprite = "fanous";

    // The segment shows what the credit pays: lanterns whenever it holds any, else coins.
    void setData(std::int32_t coinAmount, std::int32_t fanousAmount);
    void select();
    bool paysFanous() const { return bonusFanous > 0; }
};

}  // namespace game
