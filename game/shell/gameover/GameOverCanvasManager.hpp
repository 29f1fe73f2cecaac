// The screen shown when a run ends in a fatal collision: first a revive offer with a draining
// ring (pay the revive price in lanterns, or watch a rewarded video), then, when the offer runs
// out or no revive is allowed, the summary with the run's score, coins and lanterns and a
// restart. It holds no rules about money or revives: GameManager decides and performs them,
// MyTapdaqManager says whether a video is ready and shows it. It opens when the run is over,
// turns transparent when the track is laid for a run and closes after a revive (listenTo).
// The object tree is built by the game scene (GameOverScreen).
#pragma once

#include "engine/core/Component.hpp"
#include "game/events/Subscription.hpp"
#include "game/text/LocalizedText.hpp"

#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class UiGroup;
class UiImage;
class UiText;
}  // namespace engine

namespace game {

class Heart;
class RunEvents;

class GameOverCanvasManager : public engine::Component, public LanguageAware {
public:
    void languageChanged() override;
    void listenTo(RunEvents& events);
    // Opacity of a greyed-out revive button's images and texts.
    static constexpr float greyedAlpha = 0.3f;

    engine::UiGroup* canvasGroup = nullptr;
    engine::UiText* ScoreText = nullptr;
    engine::UiText* coinsText = nullptr;
    engine::UiText* fanousText = nullptr;
    // The event collectables the run added, beside its coins and lanterns.
    engine::UiText* eventCollectableText = nullptr;
    engine::GameObject* reviveAdsPanel = nullptr;
    engine::GameObject* reviveCoinsPanel = nullptr;
    std::vector<Heart*> hearts;
    engine::GameObject* resultPanel = nullptr;
    engine::GameObject* ContinuePanel = nullptr;
    engine::UiImage* continueCooldownFill = nullptr;
    engine::UiText* revivePriceText = nullptr;
    std::int32_t initialTime = 5;
    float countdown = 0.0f;
    bool continueIsOn = false;
    engine::GameObject* fanousShortagePanel = nullptr;
    // The summary's best score, its new-record mark, and the lantern button's look when the
    // player holds fewer lanterns than a revive costs (it still opens the shortage panel).
    engine::UiText* bestScoreText = nullptr;
    engine::GameObject* newRecordMark = nullptr;
    engine::UiImage* reviveCoinsImage = nullptr;
    glm::vec4 reviveCoinsColor{1.0f};
    glm::vec4 reviveCoinsShortColor{0.5f, 0.5f, 0.55f, 1.0f};
    // The best score when the scene was loaded (set by the scene, since the screen wakes only
    // at the first death, after the run's score was stored): a run above it sets a new record.
    std::int32_t bestBeforeRun = 0;
    // The figures handed to the last gameOver, for the state report and the run's tests.
    std::int32_t shownCoins = 0;
    std::int32_t shownFanous = 0;

    // Once per death, after it was booked: coins of the run, lanterns of the run net of what
    // revives cost (never below 0).
    void gameOver(int coins, int fanous);
    void reviveForCoins();
    void reviveForAd();
    void showResultPanel();
    // The player turns the offer down: the countdown ends at once and the summary shows.
    void declineOffer();
    void showFanousShortagePanel();
    void hideFanousShortagePanel();
    void disactivateButton(engine::GameObject* panel);
    // "Play again": the scene loads anew and its run starts at once.
    void restart();
    // The scene loads anew on "Home".
    void goHome();
    void continueCounter();
    // The whole screen's opacity (LevelManager sets 0 at the start of a run).
    void setAlpha(float alpha);

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    std::vector<Subscription> subscriptions;
    // True while a rewarded video covers the screen: taps that reach the screen meanwhile
    // would revive twice.
    static bool videoShowing();

    std::uint64_t reportToken = 0;
};

}  // namespace game
