// The rows are built once per scene from today's missions; showing the panel refreshes their
// state, the coins and the gift from the profile.
#include "game/shell/menus/MissionPanel.hpp"
#include "game/text/Strings.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiText.hpp"
#include "game/missions/MissionManager.hpp"
#include "game/shell/menus/MissionRow.hpp"
#include "game/missions/MissionTexts.hpp"
#include "game/shell/menus/RewardPanel.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/shell/menus/UiSparkle.hpp"

namespace game {
namespace {

MissionManager* missions() { return GameManager::Instance ? GameManager::Instance->missionManager : nullptr; }

const MissionData* dataOf(MissionID id) {
    MissionManager* manager = missions();
    if (!manager) return nullptr;
    const auto list = manager->missionDataFile ? manager->missionDataFile : MissionManager::defaultList();
    return list->getMissionById(id);
}

float ratioOf(const MissionData& data) { return data.getRatio(); }

}  // namespace

void MissionPanel::awake() {
    if (claimRewardButton) claimRewardButton->addClickAction([this] { claimGift(); });
    reportToken = engine().stateReport().add("missionPanel", [this] {
        nlohmann::json list = nlohmann::json::array();
        for (const MissionRow* row : rows)
            list.push_back({{"id", std::string(missionName(row->id))},
                            {"description", row->descriptionText ? row->descriptionText->text() : ""},
                            {"fill", row->fillBar ? row->fillBar->fillAmount() : 0.0f},
                            {"target", row->fillAmount},
                            {"price", row->priceText ? row->priceText->text() : ""},
                            {"done", row->isDone()}});
        nlohmann::json reward = nullptr;
        if (rewardPanel && rewardPanel->gameObject().activeInHierarchy())
            reward = {{"coins", rewardPanel->coinsText ? rewardPanel->coinsText->text() : ""},
                      {"fanous", rewardPanel->fanousText ? rewardPanel->fanousText->text() : ""}};
        return nlohmann::json{{"shown", gameObject().activeInHierarchy()},
                              {"coins", fanousText ? fanousText->text() : ""},
                              {"rows", list},
                              {"giftLocked", locked},
                              {"giftSprite", gift ? gift->sprite : ""},
                              {"shine", shine && shine->activeSelf()},
                              {"reward", reward},
                              {"giftParticles", giftParticles && giftParticles->isPlaying()}};
    });
}

void MissionPanel::onDestroy() { engine().stateReport().remove(reportToken); }

void MissionPanel::onEnable() {
    if (built) updatePanel();
    else updateCoinsText();
}

void MissionPanel::start() {
    setMissions();
    checkGift();
    built = true;
}

void MissionPanel::setMissions() {
    MissionManager* manager = missions();
    if (!content || !manager) return;
    for (const RuntimeMission& mission : manager->currentMissions) {
        const MissionData* data = dataOf(mission.id);
        if (!data) continue;
        engine::GameObject* copy = engine().templates().instantiate(rowTemplate, content, false);
        MissionRow* row = copy ? copy->getComponent<MissionRow>() : nullptr;
        if (!row) {
            engine::Log::error("mission panel: the template \"" + rowTemplate + "\" gives no row");
            if (copy) scene().destroy(*copy);
            return;
        }
        row->panel = this;
        row->setRow(data->id, missionDescription(*data), ratioOf(*data), std::to_string(data->price));
        rows.push_back(row);
    }
}

void MissionPanel::updatePanel() {
    for (MissionRow* row : rows) {
        const MissionData* data = dataOf(row->id);
        if (!data) continue;
        const float ratio = ratioOf(*data);
        row->fillAmount = ratio;
        if (ratio >= 1.0f) row->completeMission();
        row->isAnimating = true;
    }
    updateCoinsText();
    checkGift();
}

void MissionPanel::updateCoinsText() {
    if (fanousText) fanousText->setText(std::to_string(MyUtilities::getCoins()) + "<sprite=0>");
}

void MissionPanel::checkGift() {
    if (MyUtilities::claimedGift()) {
        lockGift(true);
        return;
    }
    MissionManager* manager = missions();
    bool allDone = manager && !manager->currentMissions.empty();
    if (manager)
        for (const RuntimeMission& mission : manager->currentMissions) allDone = allDone && mission.isCompleted;
    lockGift(!allDone);
}

void MissionPanel::lockGift(bool isLocked) {
    locked = isLocked;
    if (claimRewardButton) claimRewardButton->interactable = !isLocked;
    if (gift) {
        gift->sprite = isLocked ? giftDisabled : giftEnabled;
        gift->color = isLocked ? giftDisabledColor : giftEnabledColor;
    }
    if (shine) shine->setActive(!isLocked);
}

void MissionPanel::claimGift() {
    GameManager* gm = GameManager::Instance;
    if (gm) gm->claimReward();
    else MyUtilities::claimGift();
    MissionManager* manager = missions();
    const auto list = manager && manager->missionDataFile ? manager->missionDataFile : MissionManager::defaultList();
    engine::Random& random = engine().random();
    const int coins = list->maxCoinsAmount > list->minCoinsAmount ? random.range(list->minCoinsAmount, list->maxCoinsAmount)
                                                                  : list->minCoinsAmount;
    const int fanous = list->maxFanousAmount > list->minFanousAmount
                           ? random.range(list->minFanousAmount, list->maxFanousAmount)
                           : list->minFanousAmount;
    if (rewardPanel) rewardPanel->show(coins, fanous);
    MyUtilities::earnCoins(coins);
    MyUtilities::earnFanous(fanous);
    if (giftParticles) giftParticles->play();
    checkGift();
    updateCoinsText();
}

void MissionPanel::languageChanged() {
    for (MissionRow* row : rows)
        if (const MissionData* data = dataOf(row->id); data && row->descriptionText)
            row->descriptionText->setText(missionDescription(*data));
}

}  // namespace game
