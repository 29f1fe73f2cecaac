// The skip animation steps on real time, so a bar skipped from the pause menu (time scale 0)
// still fills.
#include "game/shell/menus/MissionRow.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiText.hpp"

#include <string>
#include "game/missions/MissionManager.hpp"
#include "game/shell/menus/MissionPanel.hpp"
#include "game/run/GameManager.hpp"
#include "game/shell/sound/AudioManager.hpp"

namespace game {

namespace {
constexpr float skipStepSeconds = 0.01f;
}

void MissionRow::awake() {
    if (upgradeButton) upgradeButton->addClickAction([this] { skip(); });
}

void MissionRow::setRow(MissionID mission, std::string_view description, float fill, std::string_view price) {
    id = mission;
    if (upgradeButton) upgradeButton->gameObject().setName(std::string(buttonPrefix) + std::string(missionName(mission)));
    if (descriptionText) descriptionText->setText(description);
    if (priceText) priceText->setText(price);
    if (fillBar) fillBar->setFillAmount(fill);
    if (doneIcon) doneIcon->gameObject().setActive(false);
    if (fill == 1.0f) completeMission();
    gameObject().setActive(true);
}

void MissionRow::completeMission() {
    if (upgradeButton) upgradeButton->interactable = false;
    if (skipLabel) skipLabel->color = {1.0f, 1.0f, 1.0f, 128.0f / 255.0f};
    if (doneIcon) doneIcon->gameObject().setActive(true);
}

bool MissionRow::isDone() const { return upgradeButton && !upgradeButton->interactable; }

void MissionRow::updateRow(float fill) {
    fillAmount = fill;
    if (fill >= 1.0f) completeMission();
    isAnimating = true;
}

void MissionRow::skip() {
    GameManager* gm = GameManager::Instance;
    MissionManager* missions = gm ? gm->missionManager : nullptr;
    if (!missions) return;
    if (gm->audioManager) gm->audioManager->playUI();
    if (!missions->skipMission(id)) return;
    fillAmount = 1.0f;
    completeMission();
    isAnimating = true;
    if (panel) panel->updatePanel();
    isAnimating = true;
    startRoutine(skipAnimation());
}

engine::Routine MissionRow::skipAnimation() {
    while (true) {
        co_await engine::waitRealSeconds(skipStepSeconds);
        if (!fillBar) co_return;
        if (fillAmount > fillBar->fillAmount()) {
            fillBar->setFillAmount(fillBar->fillAmount() + speed * skipStepSeconds);
            if (!isAnimating) co_return;
        } else {
            fillBar->setFillAmount(fillAmount);
            isAnimating = false;
            co_return;
        }
    }
}

}  // namespace game
