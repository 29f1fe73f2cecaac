/*
 * Follows a rewarded video from configuration through loading and showing to its reward and close.
 * The desktop version runs on the seconds passed to update(), while the fake delivers what the
 * test raises. The needed order is subscribe, initialise, wait for the configuration, load, wait
 * again, show. Journal turns the notifications into words, so one comparison checks both which
 * ones came and in what order.
 */
#include "engine/platform/DesktopRewardedVideo.hpp"
#include "engine/platform/FakeRewardedVideo.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::AdEvent;
using engine::DesktopRewardedVideo;
using engine::FakeRewardedVideo;
using engine::RewardedVideo;
using engine::RewardRecord;

namespace {

// Writes down every notification as one word, in arrival order.
struct Journal {
    std::vector<std::string> seen;
    // The last record delivered, kept because the word "reward" says nothing of its fields.
    RewardRecord reward;

    // The handlers point back at this journal, so it must outlive its subscription. The named
    // fields have to stay in the order in which Events declares them.
    RewardedVideo::Events events() {
        return {.configLoaded = [this] { seen.push_back("config"); },
                .configFailed = [this](const std::string& error) { seen.push_back("failed:" + error); },
                .rewardValidated =
                    [this](const RewardRecord& record) {
                        reward = record;
                        seen.push_back("reward");
                    },
                .closed = [this](const AdEvent& event) {
                    // The tag is written only for a rewarded video; the close of another kind of
                    // ad becomes "closed:other".
                    seen.push_back(event.rewardedVideo ? "closed:" + event.tag : "closed:other");
                },
                .opened = [this](const AdEvent& event) { seen.push_back("opened:" + event.tag); },
                .showFailed = [this](const AdEvent& event, const std::string& reason) {
                    seen.push_back("show failed:" + event.tag + ":" + reason);
                }};
    }
};

// Brings the stand-in to a loaded "default" video.
void bringToReady(DesktopRewardedVideo& video, Journal& journal) {
    video.subscribe(journal.events());
    video.initialise();
    // Two separate waits are needed, because a load asked for before the configuration arrives is
    // dropped: 0.6 s covers the configuration and 1.1 s the load.
    video.update(0.6);
    video.load("default");
    video.update(1.1);
    ASSERT_TRUE(video.isReady("default"));
    // Clears the set-up's own notifications, so a test compares only what it causes itself.
    journal.seen.clear();
}

}  // namespace

TEST(DesktopRewardedVideo, GoesFromConfigurationToAWatchedVideoOnRealTime) {
    DesktopRewardedVideo video;
    Journal journal;
    video.subscribe(journal.events());
    video.load("default");
    video.initialise();
    EXPECT_TRUE(journal.seen.empty()) << "nothing is delivered from inside a call";
    video.update(0.3);
    EXPECT_TRUE(journal.seen.empty());
    // The waits add up: the configuration is not there after 0.3 s but is after 0.6 s. Likewise
    // the load below is unfinished at 0.5 s and done at 1.1 s.
    video.update(0.3);
    EXPECT_EQ(journal.seen, std::vector<std::string>{"config"});
    EXPECT_FALSE(video.isReady("default")) << "a load before the configuration is dropped";

    video.load("default");
    video.update(0.5);
    EXPECT_FALSE(video.isReady("default"));
    video.update(0.6);
    EXPECT_TRUE(video.isReady("default"));
    EXPECT_FALSE(video.isReady("other"));

    // Playing starts at once, but the "opened" notification waits for the next update.
    video.show("default");
    EXPECT_TRUE(video.isPlaying());
    EXPECT_EQ(video.placement(), "default");
    EXPECT_DOUBLE_EQ(video.secondsLeft(), 5.0);
    video.update(2.0);
    EXPECT_DOUBLE_EQ(video.secondsLeft(), 3.0);
    EXPECT_EQ(journal.seen, (std::vector<std::string>{"config", "opened:default"}));
    // 5 - 2 - 3 leaves exactly zero, which ends the video. Reward and close arrive in the same
    // update, the reward first, so a listener knows the result when it hears of the close.
    video.update(3.0);
    EXPECT_FALSE(video.isPlaying());
    EXPECT_EQ(journal.seen, (std::vector<std::string>{"config", "opened:default", "reward", "closed:default"}));
    EXPECT_TRUE(journal.reward.valid);
    EXPECT_EQ(journal.reward.tag, "default");

    // The next video loads by itself.
    EXPECT_FALSE(video.isReady("default"));
    video.update(1.1);
    EXPECT_TRUE(video.isReady("default"));
}

TEST(DesktopRewardedVideo, AClosedVideoEndsWithoutARewardAndShowWithoutAVideoPlaysNothing) {
    DesktopRewardedVideo video;
    Journal journal;
    bringToReady(video, journal);
    video.show("default");
    video.update(1.0);
    // One of five seconds has been watched. The request is acted on at the next update, which
    // reports the close with no reward before it.
    video.requestClose();
    EXPECT_EQ(journal.seen, std::vector<std::string>{"opened:default"});
    video.update(0.016);
    EXPECT_EQ(journal.seen, (std::vector<std::string>{"opened:default", "closed:default"}));
    EXPECT_FALSE(video.isPlaying());

    journal.seen.clear();
    video.show("default");
    EXPECT_FALSE(video.isPlaying()) << "the next video is still loading";
    // With nothing playing, this adds no notification: the journal below holds only the failed
    // show.
    video.requestClose();
    video.update(0.016);
    EXPECT_EQ(journal.seen, std::vector<std::string>{"show failed:default:no video is ready"})
        << "a show that plays nothing says so";
}

TEST(DesktopRewardedVideo, NotificationsRaisedWhileUnsubscribedAreDropped) {
    DesktopRewardedVideo video;
    Journal journal;
    bringToReady(video, journal);
    video.show("default");
    video.unsubscribe();
    EXPECT_FALSE(video.isSubscribed());
    // Six seconds outlast the five-second video, so it opens and ends with nobody listening. None
    // of that is kept for the later subscriber.
    video.update(6.0);
    video.subscribe(journal.events());
    video.update(0.1);
    EXPECT_TRUE(journal.seen.empty());
}

TEST(FakeRewardedVideo, RecordsCallsAndDeliversScriptedNotificationsAtUpdate) {
    FakeRewardedVideo video;
    Journal journal;
    video.subscribe(journal.events());
    video.initialise();
    video.load("default");
    // In the fake, load() is recorded and the test itself decides when a video is ready.
    video.setReady("default", true);
    EXPECT_TRUE(video.isReady("default"));
    video.show("default");
    // An invalid reward is delivered as it stands; judging it is left to the listener.
    video.raiseRewardValidated({.amount = 5, .name = "coins", .tag = "default", .valid = false, .customJson = "{}"});
    video.raiseClosed({.rewardedVideo = true, .tag = "default"});
    video.raiseConfigFailed("no network");
    EXPECT_TRUE(journal.seen.empty());
    // Everything waiting comes out in one update, in the order raised, starting with the "opened"
    // that show() caused.
    video.update(0.0);
    EXPECT_EQ(journal.seen,
              (std::vector<std::string>{"opened:default", "reward", "closed:default", "failed:no network"}));
    EXPECT_EQ(journal.reward.amount, 5);
    EXPECT_FALSE(journal.reward.valid);
    EXPECT_EQ(video.initialiseCalls, 1);
    EXPECT_EQ(video.loads, std::vector<std::string>{"default"});
    EXPECT_EQ(video.shows, std::vector<std::string>{"default"});
    video.setReady("default", false);
    EXPECT_FALSE(video.isReady("default"));

    journal.seen.clear();
    video.showAnswer = FakeRewardedVideo::ShowAnswer::Fails;
    video.show("default");
    // The answer is fixed when show() is called, so changing it before the update does not touch
    // the first show. The second adds nothing, which leaves one failure in the journal.
    video.showAnswer = FakeRewardedVideo::ShowAnswer::NeverAnswers;
    video.show("default");
    video.update(0.0);
    EXPECT_EQ(journal.seen, std::vector<std::string>{"show failed:default:the video failed to play"});
}
