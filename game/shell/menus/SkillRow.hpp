// One row of the power-up upgrade panel: icon, name, level bar with its percentage, the
// seconds one more level adds, the price of the next level and the upgrade button. Built from
// the "SkillRow" template by SkillPowerupPanel, which it calls back after a purchase.
#pragma once

#include "engine/core/Component.hpp"
#include "game/powerups/SkillName.hpp"

#include <string>
#include <string_view>

namespace engine {
class UiButton;
class UiImage;
class UiText;
}  // namespace engine

namespace game {

class SkillPowerupPanel;

class SkillRow : public engine::Component {
public:
    // The upgrade button is named this followed by the power-up's name, for input scripts.
    static constexpr std::string_view buttonPrefix = "Upgrade";

    SkillName id = SkillName::DoubleCoins;
    engine::UiImage* icon = nullptr;
    engine::UiImage* fillBar = nullptr;
    engine::UiText* fillBarText = nullptr;
    engine::UiText* nameText = nullptr;
    engine::UiText* priceText = nullptr;
    engine::UiText* earnedTimeText = nullptr;
    engine::UiButton* upgradeButton = nullptr;
    float speed = 1.5f;
    float fillAmount = 0.0f;
    bool isAnimating = false;
    SkillPowerupPanel* panel = nullptr;

    void setRow(SkillName skill, std::string_view iconSprite, float fill, std::string_view name, std::string_view price,
                float timePerLevel);
    void upgrade();
    void upBar();
    void animatedFillBar();
    void maxedSkill();

    // The percentage a fill shows: the smallest whole number not below fill × 100, without the
    // float noise that would show 3 of 5 levels as 61%.
    static int percentOf(float fill);
    // "+2.5 sec": the seconds written as a plain decimal number.
    static std::string earnedTime(float seconds);

protected:
    void awake() override;
    void update() override;
};

}  // namespace game
