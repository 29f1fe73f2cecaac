// Notifications come from the service's update() in frame phase 2, on the main thread, in the
// order the service raised them; the reward of a video always precedes its close.
#include "game/shell/ads/MyTapdaqManager.hpp"

#include "game/shell/ads/DesktopVideoScreen.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

#include <utility>

namespace game {

MyTapdaqManager* MyTapdaqManager::Instance = nullptr;

// Returns the existing manager untouched if one has already woken. Otherwise the video screen is
// built as a child of the new persistent object, so it lives as long as the manager does.
MyTapdaqManager& MyTapdaqManager::ensure(engine::Engine& engine) {
    if (Instance) return *Instance;
    engine::GameObject& object = engine.scene().createObject("MyTapdaqManager");
    object.setPersistent(true);
    MyTapdaqManager& manager = object.addComponent<MyTapdaqManager>();
    DesktopVideoScreen::build(object);
    return manager;
}

void MyTapdaqManager::awake() {
    // The service has one subscriber; a second manager would take its notifications away.
    if (Instance && Instance != this) {
        // The other lifecycle methods test this flag, so a duplicate never subscribes,
        // unsubscribes, adds a report or clears Instance.
        duplicate = true;
        engine::Log::debug("a second advertising manager woke; it removes itself");
        return;
    }
    Instance = this;
    // The manager may sit below other objects, so the persistent mark goes on the topmost ancestor
    // and covers the whole tree.
    engine::GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    root->setPersistent(true);
    reportToken = engine().stateReport().add("ads", [this] {
        return nlohmann::json{{"ready", isReady},
                              {"videoReady", isRewardedReady()},
                              {"showing", showing},
                              {"rewardValidated", shouldGetReward}};
    });
}

void MyTapdaqManager::start() {
    // Inside the frame, so the object goes at its end, not under the hooks still running on it.
    if (duplicate) scene().destroy(gameObject());
    else engine().platform().rewardedVideo().initialise();
}

void MyTapdaqManager::onEnable() {
    if (duplicate) return;
    engine().platform().rewardedVideo().subscribe(
        {.configLoaded = [this] { configLoaded(); },
         .configFailed = [this](const std::string&) { configFailed(); },
         .rewardValidated = [this](const engine::RewardRecord& record) { rewardValidated(record); },
         .closed = [this](const engine::AdEvent& event) { closed(event); },
         .opened = [this](const engine::AdEvent& event) { opened(event); },
         .showFailed =
             [this](const engine::AdEvent& event, const std::string& reason) {
                 // A failure counts only while a show is pending and unanswered. Once the video
                 // has opened, its close ends the show; after a timeout there is nothing left to
                 // give up.
                 if (event.rewardedVideo && showing && !answered) abandonShow(reason);
             }});
}

void MyTapdaqManager::onDisable() {
    if (!duplicate) engine().platform().rewardedVideo().unsubscribe();
}

void MyTapdaqManager::onDestroy() {
    if (duplicate) return;
    engine().stateReport().remove(reportToken);
    if (Instance == this) Instance = nullptr;
}

bool MyTapdaqManager::isRewardedReady() const { return engine().platform().rewardedVideo().isReady(placementTag); }

void MyTapdaqManager::showRewardedVideo(std::function<void()> callback) {
    // A refused request drops its callback and leaves sound and time as they were.
    if (!isReady || !isRewardedReady()) return;
    if (showing) {
        engine::Log::debug("a rewarded video is already showing; the request is ignored");
        return;
    }
    // Cleared for each show, so a reward left over from an earlier video cannot pay for this one.
    shouldGetReward = false;
    engine().sound().setMasterVolume(0.0f);
    engine().time().setTimeScale(0.0f);
    engine::Log::debug("Tapdaq video ad is ready 2 show");
    rewardedVideoCallback = std::move(callback);
    showing = true;
    answered = false;
    waitedForAnswer = 0.0f;
    // Asked last, so whatever the service reports about this show finds showing set, the callback
    // stored and the wait at zero.
    engine().platform().rewardedVideo().show(placementTag);
}

// Limits only the wait for the first answer: at showAnswerSeconds of 5, a silent service is given
// up after five real seconds. Once answered is set there is no limit, so a long video can run to
// its end.
void MyTapdaqManager::update() {
    // Real time: the game's own clock stands still while a show is pending.
    if (!showing || answered) return;
    waitedForAnswer += engine().time().unscaledDeltaTime();
    if (waitedForAnswer >= showAnswerSeconds) abandonShow("no answer to the show request");
}

void MyTapdaqManager::opened(const engine::AdEvent& event) {
    if (!event.rewardedVideo) return;
    if (showing) answered = true;
    else engine::Log::warning("a rewarded video opened after its show was given up; it earns nothing");
}

void MyTapdaqManager::abandonShow(const std::string& reason) {
    engine::Log::warning("rewarded video did not show (" + reason + "); the game goes on without a reward");
    // The abandoned request loses its callback here, so it can no longer be paid even if its video
    // opens late.
    rewardedVideoCallback = nullptr;
    restoreGame();
}

// Having the configuration is not the same as having a video: loading starts only here, and
// isRewardedReady() asks the service separately.
void MyTapdaqManager::configLoaded() {
    isReady = true;
    engine::Log::debug("Tapdaq config loaded");
    engine().platform().rewardedVideo().load(placementTag);
}

void MyTapdaqManager::configFailed() { engine::Log::debug("Tapdaq failed to intialise"); }

void MyTapdaqManager::rewardValidated(const engine::RewardRecord& record) {
    engine::Log::debug("I got " + std::to_string(record.amount) + " of " + record.name + "   tag=" + record.tag +
                       " IsRewardValid " + (record.valid ? "True" : "False") + " CustomJson: " + record.customJson);
    // A reward also proves that the video ran, so the timeout cannot cancel it even if no opening
    // was reported.
    if (showing) answered = true;
    if (record.valid) shouldGetReward = true;
}

// The callback runs before restoreGame(), while showing is still true and the time scale is still
// 0. A new video requested from inside it is therefore ignored, and any volume or time scale it
// sets is overwritten with 1 straight afterwards.
void MyTapdaqManager::closed(const engine::AdEvent& event) {
    // Taken before it runs, so a second close of the same video cannot run it again.
    if (event.rewardedVideo && shouldGetReward)
        if (auto callback = std::exchange(rewardedVideoCallback, nullptr)) callback();
    restoreGame();
}

// Shared end of a closed and an abandoned show. Volume and time scale go to a fixed 1, not to the
// values they had before the show.
void MyTapdaqManager::restoreGame() {
    shouldGetReward = false;
    showing = false;
    answered = false;
    engine().sound().setMasterVolume(1.0f);
    engine().time().setTimeScale(1.0f);
}

}  // namespace game
