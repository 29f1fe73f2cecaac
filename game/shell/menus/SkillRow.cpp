// A purchase refreshes the row through setRow in the same click, which already sets the bar to
// its new fill, so the bar animation ends on the next frame; it runs on when something sets a
// target without refreshing the row.
#include "game/shell/menus/SkillRow.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiText.hpp"
#include "game/powerups/SkillDataFile.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/shell/menus/SkillPowerupPanel.hpp"
#include "game/run/GameManager.hpp"
#include "game/shell/menus/MenuMaanager.hpp"
#include "game/text/Strings.hpp"
#include "game/shell/sound/AudioManager.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace game {

int SkillRow::percentOf(float fill) { return static_cast<int>(std::ceil(fill * 100.0f - 1e-3f)); }

std::string SkillRow::earnedTime(float seconds) {
    std::array<char, 32> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), seconds).ptr;
    return Strings::current().format("powerups.earnedTime",
                                     {{"seconds", std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data()))}});
}

void SkillRow::awake() {
    if (upgradeButton) upgradeButton->addClickAction([this] { upgrade(); });
}

void SkillRow::setRow(SkillName skill, std::string_view iconSprite, float fill, std::string_view name,
                      std::string_view price, float timePerLevel) {
    id = skill;
    if (upgradeButton) upgradeButton->gameObject().setName(std::string(buttonPrefix) + std::string(skillNameText(skill)));
    if (icon) icon->sprite = std::string(iconSprite);
    if (nameText) nameText->setText(name);
    if (priceText) priceText->setText(price);
    if (fillBar) fillBar->setFillAmount(fill);
    if (fillBarText) fillBarText->setText(std::to_string(percentOf(fill)) + "%");
    if (earnedTimeText) earnedTimeText->setText(earnedTime(timePerLevel));
    if (fill == 1.0f) maxedSkill();
    gameObject().setActive(true);
}

void SkillRow::upgrade() {
    GameManager* gm = GameManager::Instance;
    if (gm && gm->audioManager) gm->audioManager->playUI();
    SkillManager* skills = gm && gm->skillManager ? gm->skillManager : SkillManager::Instance;
    if (!skills || !skills->ugradeSkill(id)) {
        if (gm && gm->menuManager) gm->menuManager->showCoinsPanel();
        return;
    }
    upBar();
    if (panel) panel->updateUI(this);
}

void SkillRow::upBar() {
    isAnimating = true;
    const SkillData* data = panel ? panel->catalogue().getSkillById(id) : nullptr;
    if (data) fillAmount = data->getPowerRatio();
}

void SkillRow::animatedFillBar() {
    if (!fillBar) {
        isAnimating = false;
        return;
    }
    if (fillAmount > fillBar->fillAmount()) {
        fillBar->setFillAmount(fillBar->fillAmount() + engine().time().deltaTime() * speed);
    } else {
        fillBar->setFillAmount(fillAmount);
        isAnimating = false;
    }
}

void SkillRow::maxedSkill() {
    if (upgradeButton) upgradeButton->interactable = false;
}

void SkillRow::update() {
    if (isAnimating) animatedFillBar();
}

}  // namespace game
