// The mission panel of the menu's missions section: today's missions as rows (copied from the
// row template into the content list before the panel's first frame), the player's coins, and
// the daily gift, claimable once every mission of the day is complete. Reached as
// GameManager::Instance->missionPanel.
#pragma once

#include "engine/core/Component.hpp"
#include "game/text/LocalizedText.hpp"

#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class UiButton;
class UiImage;
class UiText;
}  // namespace engine

namespace game {

class MissionRow;
class RewardPanel;
class UiSparkle;

class MissionPanel : public engine::Component, public LanguageAware {
public:
    void languageChanged() override;
    std::string rowTemplate = "MissionRow";
    // The coin counter (the name is the data's own).
    engine::UiText* fanousText = nullptr;
    std::string giftEnabled = "gift_star";
    std::string giftDisabled = "gift_star_locked";
    glm::vec4 giftEnabledColor{1.0f, 0.82f, 0.28f, 1.0f};
    glm::vec4 giftDisabledColor{0.45f, 0.45f, 0.52f, 1.0f};
    engine::UiImage* gift = nullptr;
    engine::GameObject* shine = nullptr;
    engine::UiButton* claimRewardButton = nullptr;
    engine::GameObject* content = nullptr;
    std::vector<MissionRow*> rows;
    RewardPanel* rewardPanel = nullptr;
    UiSparkle* giftParticles = nullptr;

    void setMissions();
    void checkGift();
    void lockGift(bool isLocked);
    void updatePanel();
    void updateCoinsText();
    void claimGift();
    bool giftLocked() const { return locked; }

protected:
    void awake() override;
    void onEnable() override;
    void start() override;
    void onDestroy() override;

private:
    bool locked = true;
    bool built = false;
    std::uint64_t reportToken = 0;
};

}  // namespace game
