// The offer's ring runs on scaled frame time, so it stands still while a rewarded video has
// frozen the game; the shortage panel stops it by switching continueIsOn off.
#include "game/shell/gameover/GameOverCanvasManager.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiGraphic.hpp"
#include "engine/ui/UiGroup.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiText.hpp"
#include "game/events/RunEvents.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/shell/menus/MenuMaanager.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/shell/ads/MyTapdaqManager.hpp"
#include "game/text/Strings.hpp"

#include <algorithm>
#include <string>

namespace game {
namespace {

// A button on the panel itself wins over one further down. Null for a missing panel or one without
// a button, so callers test the result.
engine::UiButton* buttonOn(engine::GameObject* panel) {
    if (!panel) return nullptr;
    if (auto* own = panel->getComponent<engine::UiButton>()) return own;
    return panel->getComponentInChildren<engine::UiButton>(true);
}

void show(engine::GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}

void setText(engine::UiText* text, const std::string& value) {
    if (text) text->setText(value);
}

MenuMaanager* menu() { return GameManager::Instance ? GameManager::Instance->menuManager : nullptr; }

}  // namespace

void GameOverCanvasManager::awake() {
    reportToken = engine().stateReport().add("gameOverScreen", [this] {
        const char* state = !gameObject().activeInHierarchy()                           ? "Hidden"
                            : fanousShortagePanel && fanousShortagePanel->activeSelf() ? "Shortage"
                            : resultPanel && resultPanel->activeSelf()                 ? "Result"
                                                                                       : "Offer";
        const engine::UiButton* ads = buttonOn(reviveAdsPanel);
        const engine::UiButton* lanterns = buttonOn(reviveCoinsPanel);
        const GameManager* gm = GameManager::Instance;
        return nlohmann::json{{"state", state},
                              {"fanousRevives", gm ? gm->reviveCounter : 0},
                              {"videoRevive", gm && gm->revivedForAd},
                              {"countdown", countdown},
                              {"continueIsOn", continueIsOn},
                              {"fill", continueCooldownFill ? continueCooldownFill->fillAmount() : 0.0f},
                              {"adButton", ads && ads->interactable},
                              {"fanousButton", lanterns && lanterns->interactable},
                              {"score", ScoreText ? ScoreText->text() : ""},
                              {"coins", coinsText ? coinsText->text() : ""},
                              {"fanous", fanousText ? fanousText->text() : ""},
                              {"eventCollectables", eventCollectableText ? eventCollectableText->text() : ""},
                              {"best", bestScoreText ? bestScoreText->text() : ""},
                              {"newRecord", newRecordMark && newRecordMark->activeSelf()},
                              {"fanousButtonLooksShort", reviveCoinsImage && reviveCoinsImage->color == reviveCoinsShortColor}};
    });
}

void GameOverCanvasManager::onDestroy() { engine().stateReport().remove(reportToken); }

void GameOverCanvasManager::update() {
    if (continueIsOn) continueCounter();
    // The back key turns the offer down, and on the summary goes home (a fresh scene, as
    // "Play again" is, without starting its run): Enter presses the focused action (MenuFocus).
    const LevelManager* level = LevelManager::Instance;
    if (!level || !level->isGameOver || !engine().input().keyPressedThisFrame(engine::Key::Back)) return;
    if (fanousShortagePanel && fanousShortagePanel->activeSelf()) return;
    if (continueIsOn) declineOffer();
    else if (resultPanel && resultPanel->activeInHierarchy()) goHome();
}

void GameOverCanvasManager::setAlpha(float alpha) {
    if (canvasGroup) canvasGroup->alpha = alpha;
}

void GameOverCanvasManager::listenTo(RunEvents& events) {
    subscriptions.push_back(events.runOver.subscribe([this](const RunOver& event) { gameOver(event.coins, event.lanterns); }));
    subscriptions.push_back(events.trackLaid.subscribe([this](const TrackLaid&) { setAlpha(0.0f); }));
    subscriptions.push_back(events.revived.subscribe([this](const Revived&) { gameObject().setActive(false); }));
}

void GameOverCanvasManager::gameOver(int coins, int fanous) {
    shownCoins = coins;
    shownFanous = fanous;
    gameObject().setActive(true);
    if (canvasGroup) {
        engine().tweens().killTweensWithId(&canvasGroup->alpha);
        engine().tweens().value(gameObject(), canvasGroup->alpha, 1.0f, 0.5f).setDelay(0.5f);
    }
    continueIsOn = true;
    countdown = 0.0f;
    if (continueCooldownFill) continueCooldownFill->setFillAmount(1.0f);
    show(ContinuePanel, true);
    if (MenuMaanager* m = menu()) m->hidePause();

    GameManager* gm = GameManager::Instance;
    if (!gm) engine::Log::warning("game-over screen without a run controller; no revive can be offered");
    if (gm && gm->canRevive()) {
        const bool videoReady = MyTapdaqManager::Instance && MyTapdaqManager::Instance->isRewardedReady();
        if (gm->revivedForAd || !videoReady)
            if (engine::UiButton* button = buttonOn(reviveAdsPanel)) button->interactable = false;
        if (reviveCoinsImage) reviveCoinsImage->color = MyUtilities::getFanous() < gm->revivePrice ? reviveCoinsShortColor : reviveCoinsColor;
    } else {
        disactivateButton(reviveAdsPanel);
        disactivateButton(reviveCoinsPanel);
        continueIsOn = false;
        showResultPanel();
    }

    setText(coinsText, std::string("+").append(std::to_string(coins)));
    setText(fanousText, std::string("+").append(std::to_string(fanous)));
    const int collected = gm ? std::max(0, gm->eventCollectable - gm->eventCollectableAtStart) : 0;
    setText(eventCollectableText, std::string("+").append(std::to_string(collected)));
    setText(revivePriceText, std::to_string(gm ? gm->revivePrice : 0));
    const int score = LevelManager::Instance ? LevelManager::Instance->score : 0;
    setText(ScoreText, std::to_string(score));
    setText(bestScoreText, Strings::current().format("gameover.best", {{"score", std::to_string(MyUtilities::getBestScore())}}));
    show(newRecordMark, score > bestBeforeRun && score >= MyUtilities::getBestScore());
}

// Works only while the offer is counting, so a second tap, or a tap while the shortage panel is
// open, changes nothing.
void GameOverCanvasManager::declineOffer() {
    if (!continueIsOn || videoShowing()) return;
    continueIsOn = false;
    if (continueCooldownFill) continueCooldownFill->setFillAmount(0.0f);
    showResultPanel();
}

// Turns elapsed time into the ring's fill: with initialTime 5, a countdown of 1.25 leaves 0.75 of
// the ring, and the offer ends at 5 seconds.
void GameOverCanvasManager::continueCounter() {
    countdown += engine().time().deltaTime();
    // A scene without an offer length has no time to offer.
    const float left = initialTime > 0 ? 1.0f - countdown / static_cast<float>(initialTime) : 0.0f;
    if (continueCooldownFill) continueCooldownFill->setFillAmount(left);
    if (left <= 0.0f) {
        // The last step usually overshoots and makes left negative, so the ring is set to exactly
        // empty.
        if (continueCooldownFill) continueCooldownFill->setFillAmount(0.0f);
        continueIsOn = false;
        showResultPanel();
    }
}

// Does not stop the countdown itself: each caller in this class switches continueIsOn off first,
// and a new caller must do the same.
void GameOverCanvasManager::showResultPanel() {
    show(ContinuePanel, false);
    show(resultPanel, true);
    if (MenuMaanager* m = menu()) m->removeTop();
}

bool GameOverCanvasManager::videoShowing() { return MyTapdaqManager::Instance && MyTapdaqManager::Instance->isShowing(); }

void GameOverCanvasManager::reviveForCoins() {
    if (videoShowing()) return;
    if (!GameManager::Instance) {
        engine::Log::warning("lantern revive without a run controller");
        return;
    }
    // A refused revive is taken to mean too few lanterns and leads to the shortage panel, which
    // also pauses the offer.
    if (!GameManager::Instance->revive()) showFanousShortagePanel();
}

void GameOverCanvasManager::reviveForAd() {
    if (videoShowing()) return;
    if (!GameManager::Instance) {
        engine::Log::warning("video revive without a run controller");
        return;
    }
    if (!MyTapdaqManager::Instance) {
        engine::Log::debug("no advertising manager; no rewarded video");
        return;
    }
    // Through Instance when the video closes, frames later: the run may be gone by then.
    MyTapdaqManager::Instance->showRewardedVideo([] {
        if (GameManager::Instance) GameManager::Instance->reviveForAdCallback();
    });
}

// countdown keeps its value, so closing this panel resumes the offer instead of restarting it:
// after 2 of 5 seconds, 3 are still left.
void GameOverCanvasManager::showFanousShortagePanel() {
    show(fanousShortagePanel, true);
    show(ContinuePanel, false);
    continueIsOn = false;
}

void GameOverCanvasManager::hideFanousShortagePanel() {
    show(fanousShortagePanel, false);
    show(ContinuePanel, true);
    continueIsOn = true;
}

// Blocks the button and fades every graphic found under the panel, so its image and its texts look
// disabled together.
void GameOverCanvasManager::disactivateButton(engine::GameObject* panel) {
    if (!panel) return;
    if (engine::UiButton* button = buttonOn(panel)) button->interactable = false;
    std::vector<engine::UiGraphic*> graphics;
    panel->getComponentsInChildren(graphics, true);
    for (engine::UiGraphic* graphic : graphics) graphic->setAlpha(greyedAlpha);
}

void GameOverCanvasManager::restart() {
    MyUtilities::askPlayAgain();
    goHome();
}

void GameOverCanvasManager::goHome() { engine().loadScene(engine().activeSceneName()); }

// An empty text means gameOver has not filled it yet, and it will then use the new language
// anyway. The other figures are plain numbers and need no translation.
void GameOverCanvasManager::languageChanged() {
    if (bestScoreText && !bestScoreText->text().empty())
        setText(bestScoreText, Strings::current().format("gameover.best", {{"score", std::to_string(MyUtilities::getBestScore())}}));
}

}  // namespace game
