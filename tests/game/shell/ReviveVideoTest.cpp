/*
 * Checks the manager that shows a rewarded video, from loading the configuration to giving the
 * reward. Most tests drive it through a scripted service: they raise a service event, step the
 * engine so the manager can act on it, then look at the reward count, the log, the time scale and
 * the volume. A show freezes time and sound, and the game must come back however the video ends,
 * with a reward only when a valid one was reported before the video's own close. The last two
 * tests use the engine's desktop service instead, which needs no scripted events.
 */
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/DesktopRewardedVideo.hpp"
#include "engine/platform/FakeRewardedVideo.hpp"
#include "game/shell/ads/MyTapdaqManager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using engine::FakeRewardedVideo;
using game::MyTapdaqManager;

namespace {

// A bare engine with the advertising manager over a scripted service.
struct AdsScene {
    engine::Engine engine;
    // The order of these members matters: the scripted service has to replace the platform's own
    // before ensure() creates the manager that subscribes to it. The engine comes first because
    // both references point at objects living inside it.
    FakeRewardedVideo& video = engine.platform().use(std::make_unique<FakeRewardedVideo>());
    MyTapdaqManager& ads = MyTapdaqManager::ensure(engine);
    int rewards = 0;

    void frames(int count = 1) {
        for (int i = 0; i < count; ++i) engine.step(1.0f / 60.0f);
    }
    void configure(bool ready = true) {
        // The manager initialises the service during its first frame, so a frame must pass before
        // the configuration can arrive. The closing frame lets it take in the news before a test
        // makes a request.
        frames();
        video.raiseConfigLoaded();
        video.setReady("default", ready);
        frames();
    }
    void request() {
        // The callback captures this object, so the scene must stay alive and in place while a
        // request is pending.
        ads.showRewardedVideo([this] { ++rewards; });
    }
    // Time and sound are checked together in both helpers. A game with only one of them restored
    // is neither frozen nor running, and fails either check.
    bool frozen() { return engine.time().timeScale() == 0.0f && engine.sound().masterVolume() == 0.0f; }
    bool running() { return engine.time().timeScale() == 1.0f && engine.sound().masterVolume() == 1.0f; }
};

}  // namespace

TEST(ReviveVideo, InitialisesOnceAndLoadsOneVideoWhenTheConfigurationComes) {
    engine::LogCapture log;
    AdsScene s;
    EXPECT_EQ(MyTapdaqManager::Instance, &s.ads);
    EXPECT_TRUE(s.video.isSubscribed());
    s.frames();
    EXPECT_EQ(s.video.initialiseCalls, 1);
    EXPECT_FALSE(s.ads.isReady);
    EXPECT_TRUE(s.video.loads.empty());

    s.video.raiseConfigLoaded();
    // Several frames pass, yet a single load is expected, which shows that the request is not
    // repeated each frame.
    s.frames(3);
    EXPECT_TRUE(s.ads.isReady);
    EXPECT_TRUE(log.contains("Tapdaq config loaded"));
    EXPECT_EQ(s.video.loads, std::vector<std::string>{"default"});

    s.video.setReady("default", true);
    EXPECT_TRUE(s.ads.isRewardedReady());
    s.request();
    s.video.raiseRewardValidated({.amount = 1, .name = "Revive", .tag = "default", .valid = true, .customJson = "{}"});
    s.video.raiseClosed({.rewardedVideo = true, .tag = "default"});
    s.frames();
    EXPECT_EQ(s.video.loads.size(), 1u) << "no further load request after a video was shown";
}

TEST(ReviveVideo, RequestsBeforeTheConfigurationOrAfterItFailedOrWithoutAVideoDoNothing) {
    {
        AdsScene s;
        s.frames();
        // The video is marked ready so that the missing configuration is the only thing that can
        // hold the show back.
        s.video.setReady("default", true);
        s.request();
        EXPECT_TRUE(s.video.shows.empty()) << "before the configuration has loaded";
        EXPECT_TRUE(s.running());
    }
    {
        engine::LogCapture log;
        AdsScene s;
        s.frames();
        s.video.raiseConfigFailed("no network");
        // Again the video is ready, which leaves the failed configuration as the sole reason for
        // refusing.
        s.video.setReady("default", true);
        s.frames();
        EXPECT_TRUE(log.contains("Tapdaq failed to intialise"));
        EXPECT_FALSE(s.ads.isReady);
        s.request();
        EXPECT_TRUE(s.video.shows.empty()) << "after the configuration failed";
        EXPECT_TRUE(s.running());
    }
    {
        AdsScene s;
        // Here the configuration does load, and only the video is lacking.
        s.configure(false);
        EXPECT_FALSE(s.ads.isRewardedReady());
        s.request();
        EXPECT_TRUE(s.video.shows.empty()) << "with no video ready";
        EXPECT_TRUE(s.running());
    }
}

// What the service reports after a show, in order, and whether the reward is granted.
struct Ending {
    // The name becomes part of the test's name, so gtest needs it to be unique and made of
    // letters, digits or underscores.
    const char* name;
    // "valid" and "invalid" report a reward, "other" closes a different kind of ad, and any other
    // word closes the rewarded video. The list must not be empty, because the test reads its first
    // entry.
    std::vector<std::string> events;
    int rewards;
};

class ReviveVideoEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(ReviveVideoEnding, TheCallbackRunsOnlyForAValidRewardBeforeTheCloseAndTheGameAlwaysComesBack) {
    engine::LogCapture log;
    AdsScene s;
    s.configure();
    s.request();
    EXPECT_EQ(s.video.shows, std::vector<std::string>{"default"});
    EXPECT_TRUE(s.ads.isShowing());
    EXPECT_TRUE(s.frozen());
    EXPECT_TRUE(log.contains("Tapdaq video ad is ready 2 show"));
    s.frames(120);
    EXPECT_TRUE(s.frozen()) << "frozen until the close";

    for (const std::string& event : GetParam().events) {
        if (event == "valid" || event == "invalid")
            s.video.raiseRewardValidated(
                {.amount = 3, .name = "Revive", .tag = "default", .valid = event == "valid", .customJson = "{\"a\":1}"});
        else if (event == "other")
            s.video.raiseClosed({.rewardedVideo = false, .tag = "default"});
        else
            s.video.raiseClosed({.rewardedVideo = true, .tag = "default"});
        // A frame after each event has the manager deal with it before the next arrives. With
        // "valid", "close", "close" the second close therefore reaches a game that is already
        // running, and must not pay again.
        s.frames();
    }
    // The reported amount is 3, yet a granted reward runs the callback once: the amount reaches
    // the log but does not multiply the reward. For "valid", "other" the count is 0, although the
    // game still comes back and the pending reward is cleared.
    EXPECT_EQ(s.rewards, GetParam().rewards);
    EXPECT_TRUE(s.running());
    EXPECT_FALSE(s.ads.isShowing());
    EXPECT_FALSE(s.ads.shouldGetReward);
    const std::string& first = GetParam().events.front();
    if (first == "valid" || first == "invalid") {
        const std::string flag = first == "valid" ? "True" : "False";
        EXPECT_TRUE(log.contains("I got 3 of Revive   tag=default IsRewardValid " + flag + " CustomJson: {\"a\":1}"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ReviveVideoEnding,
    ::testing::Values(Ending{"ValidThenClose", {"valid", "close"}, 1}, Ending{"InvalidThenClose", {"invalid", "close"}, 0},
                      Ending{"CloseWithoutReward", {"close"}, 0}, Ending{"CloseTwice", {"valid", "close", "close"}, 1},
                      Ending{"CloseOfAnotherKindOfAd", {"valid", "other"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// How the service answers a show: a video that opens keeps the game frozen however long it
// plays; one that fails, or no answer within the bounded wait, gives sound and time back with
// no reward, also when a reward and a close of that video come late.
TEST(ReviveVideo, AShowThatFailsOrIsNeverAnsweredRestoresTheGameWithoutAReward) {
    using Answer = FakeRewardedVideo::ShowAnswer;
    struct Case {
        Answer answer;
        float frozenSeconds;  // real time the game stays frozen before the manager gives up
        // Null marks the case in which the video opens. The checks below also use it to tell
        // whether the game should be running again.
        const char* logged;
    };
    // The wait is taken from the manager, so the frame counts follow if that constant changes.
    const float wait = MyTapdaqManager::showAnswerSeconds;
    for (const Case& c : {Case{Answer::Fails, 0.0f, "the video failed to play"},
                          Case{Answer::NeverAnswers, wait, "no answer to the show request"},
                          Case{Answer::Opens, 1e9f, nullptr}}) {
        SCOPED_TRACE(c.logged ? c.logged : "opens");
        engine::LogCapture log;
        AdsScene s;
        s.configure();
        s.video.showAnswer = c.answer;
        s.request();
        // Even a show that fails starts out frozen, as no frame has passed yet in which the
        // failure could be handled.
        EXPECT_TRUE(s.frozen());
        // Stops two frames short of the expected end. With a wait of 3 s, for example, that is 178
        // frames, and the 4 below reach 182, just past the limit of 180. A failing show gives -2
        // and skips this stage. An opened video is held for twice the wait, to show that the limit
        // does not apply to it.
        const int framesBefore = static_cast<int>(std::min(c.frozenSeconds, 2.0f * wait) * 60.0f) - 2;
        if (framesBefore > 0) {
            s.frames(framesBefore);
            EXPECT_TRUE(s.frozen()) << "frozen until the answer or the end of the wait";
        }
        s.frames(4);
        EXPECT_EQ(s.running(), c.logged != nullptr);
        EXPECT_EQ(s.ads.isShowing(), c.logged == nullptr);
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        }

        // For the two failed shows these events come after the manager has given up, so they must
        // neither pay nor disturb the game. For the opened video they are the normal ending, which
        // pays once.
        s.video.raiseRewardValidated({.amount = 1, .name = "Revive", .tag = "default", .valid = true, .customJson = "{}"});
        s.video.raiseClosed({.rewardedVideo = true, .tag = "default"});
        s.frames();
        EXPECT_EQ(s.rewards, c.logged ? 0 : 1);
        EXPECT_TRUE(s.running());
    }
}

TEST(ReviveVideo, ASecondRequestWhileAVideoShowsIsIgnoredAndTheFirstCallbackKept) {
    AdsScene s;
    s.configure();
    s.request();
    int second = 0;
    // The second callback has its own counter, so the test can tell which of the two was kept when
    // the reward arrives.
    s.ads.showRewardedVideo([&second] { ++second; });
    EXPECT_EQ(s.video.shows.size(), 1u);
    s.video.raiseRewardValidated({.amount = 1, .name = "Revive", .tag = "default", .valid = true, .customJson = "{}"});
    s.video.raiseClosed({.rewardedVideo = true, .tag = "default"});
    s.frames();
    EXPECT_EQ(s.rewards, 1);
    EXPECT_EQ(second, 0);
}

TEST(ReviveVideo, TheManagerOutlivesSceneLoadsAndASecondOneRemovesItself) {
    AdsScene s;
    // The scene creates nothing but "Ground", so the manager found after the load is the surviving
    // one and not one that the scene made anew.
    s.engine.registerScene("Game", [](engine::Engine& e) { e.scene().createObject("Ground"); });
    s.configure();
    s.engine.loadScene("Game");
    EXPECT_EQ(MyTapdaqManager::Instance, &s.ads);
    EXPECT_EQ(&MyTapdaqManager::ensure(s.engine), &s.ads);
    EXPECT_TRUE(s.ads.isReady);

    // This bypasses ensure(), which would return the existing manager. Within a frame the newcomer
    // has removed its whole object, without replacing Instance, initialising the service again or
    // ending the first one's subscription. The request below shows that the first manager still
    // works.
    engine::GameObject& other = s.engine.scene().createObject("Ads2");
    other.addComponent<MyTapdaqManager>();
    s.frames();
    EXPECT_EQ(MyTapdaqManager::Instance, &s.ads);
    EXPECT_EQ(s.engine.scene().find("Ads2"), nullptr);
    EXPECT_TRUE(s.video.isSubscribed()) << "the first manager still hears the service";
    EXPECT_EQ(s.video.initialiseCalls, 1);
    s.request();
    s.video.raiseRewardValidated({.amount = 1, .name = "Revive", .tag = "default", .valid = true, .customJson = "{}"});
    s.video.raiseClosed({.rewardedVideo = true, .tag = "default"});
    s.frames();
    EXPECT_EQ(s.rewards, 1);
}

// The engine's own desktop service, advanced by the engine on real time while the video has
// frozen the game.
TEST(ReviveVideo, TheDesktopVideoPlaysOnRealTimeThroughTheEngineWhileTheGameIsFrozen) {
    engine::Engine e;
    // With no scripted service installed, the platform must offer the desktop one; otherwise the
    // timings below would mean nothing.
    ASSERT_NE(dynamic_cast<engine::DesktopRewardedVideo*>(&e.platform().rewardedVideo()), nullptr);
    MyTapdaqManager& ads = MyTapdaqManager::ensure(e);
    auto seconds = [&e](double s) {
        // Adding 0.5 before the cast rounds to the nearest frame, so a product just below a whole
        // number does not lose one: 4.5 s gives 270 steps.
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) e.step(1.0f / 60.0f);
    };
    // Gives the desktop service time to load its configuration and a video by itself.
    seconds(2.0);
    ASSERT_TRUE(ads.isReady);
    ASSERT_TRUE(ads.isRewardedReady());
    int rewards = 0;
    ads.showRewardedVideo([&rewards] { ++rewards; });
    EXPECT_EQ(e.time().timeScale(), 0.0f);
    const double gameTime = e.time().time();
    // The two stretches stand on either side of the video's end: no reward after 4.5 s, one after
    // 5.5 s. The steps still advance the service while the time scale is 0; if it ran on game
    // time, the freeze would never lift.
    seconds(4.5);
    EXPECT_EQ(rewards, 0);
    EXPECT_DOUBLE_EQ(e.time().time(), gameTime) << "no game time passes during the video";
    seconds(1.0);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(e.time().timeScale(), 1.0f);
    EXPECT_EQ(e.sound().masterVolume(), 1.0f);
}

// On the desktop the stand-in video is a screen of the game's own: up while the video plays,
// counting down, and closed early by its close control (which then gives no reward).
TEST(ReviveVideo, TheDesktopVideoShowsItsScreenAndItsCloseControlEndsItEarly) {
    engine::Engine e;
    MyTapdaqManager& ads = MyTapdaqManager::ensure(e);
    auto frames = [&e](int n) {
        for (int i = 0; i < n; ++i) e.step(1.0f / 60.0f);
    };
    frames(120);
    // The panel already exists, inactive, before any show. The scene owns it, and the plain
    // pointer stays usable because this test loads no other scene.
    engine::GameObject* panel = nullptr;
    for (const auto& object : e.scene().objects())
        if (object->name() == "VideoPanel") panel = object.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeInHierarchy());
    int rewards = 0;
    ads.showRewardedVideo([&rewards] { ++rewards; });
    // The panel has to be on screen before its close button is clicked, so the request gets two
    // frames first.
    frames(2);
    EXPECT_TRUE(panel->activeInHierarchy());
    EXPECT_TRUE(e.ui().clickByName("CloseVideoButton"));
    frames(3);
    EXPECT_FALSE(panel->activeInHierarchy());
    // Only five frames have passed since the request, far less than the video's length, so it was
    // the click that ended it. Time is restored as after a full video, but without the reward.
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(e.time().timeScale(), 1.0f);
}
