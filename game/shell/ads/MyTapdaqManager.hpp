// The game's advertising manager, its only contact with the ad-mediation service
// (engine().platform().rewardedVideo()): it initialises the service, loads one rewarded video
// for the "default" placement once the configuration has come, says whether a video is ready,
// and shows one, with the game silenced and frozen (master volume and time scale 0) until it
// closes. The requester's callback runs only when the reward was validated before the close.
// A video that fails to show, or a show the service leaves unanswered for showAnswerSeconds of
// real time, gives the game its sound and time back at once, without a reward.
// One per program, reached through Instance; it survives scene loads. The game-over screen
// and GameManager.reviveForAd use it.
#pragma once

#include "engine/core/Component.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Engine;
struct AdEvent;
struct RewardRecord;
}  // namespace engine

namespace game {

class MyTapdaqManager : public engine::Component {
public:
    static MyTapdaqManager* Instance;
    static constexpr const char* placementTag = "default";
    static constexpr float showAnswerSeconds = 5.0f;

    bool isReady = false;
    bool shouldGetReward = false;
    std::function<void()> rewardedVideoCallback;

    // The manager of the program, made on its own persistent object on first use (the game
    // scene's builder calls this; a start-up scene may call it first).
    static MyTapdaqManager& ensure(engine::Engine& engine);

    bool isRewardedReady() const;
    // The callback runs at most once, later, and only if the reward is earned. Ignored
    // before the configuration has come, when no video is ready, or while one is showing.
    void showRewardedVideo(std::function<void()> callback);
    // Between a show and the close of that video.
    bool isShowing() const { return showing; }

protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void update() override;

private:
    void configLoaded();
    void configFailed();
    void rewardValidated(const engine::RewardRecord& record);
    void closed(const engine::AdEvent& event);
    void opened(const engine::AdEvent& event);
    void abandonShow(const std::string& reason);
    void restoreGame();

    bool duplicate = false;
    bool showing = false;
    bool answered = false;
    float waitedForAnswer = 0.0f;
    std::uint64_t reportToken = 0;
};

}  // namespace game
