// The window's mixer on SDL's dummy audio driver, which plays in real time without a device:
// clips end, loops go on, pause and stop hold, and the master volume scales every channel.
#include "app/sound/Mixer.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

// A quiet sine, within the -1 to 1 range of float samples. The length is cut to whole samples:
// 0.05 s at 22050 Hz is 1102.5 and gives 1102.
std::vector<float> tone(float seconds, int rate) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(static_cast<float>(i) * 0.06f);
    return samples;
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be set before the mixer opens, as the driver is chosen then. The 1 replaces a value
        // already in the environment.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(0), 0);
        std::string error;
        mixer = app::Mixer::open(error);
        ASSERT_TRUE(mixer) << error;
    }
    void TearDown() override {
        // The mixer has to close while SDL is still up, so it goes before SDL_Quit.
        mixer.reset();
        SDL_Quit();
    }

    // Waits (at most a few seconds) for the channel to finish.
    bool endsWithin(int channel, std::chrono::milliseconds limit) {
        // Polls every 10 ms and returns as soon as the clip ends, so a long limit costs time only
        // on failure. The steady clock keeps changes of the system time out of it.
        const auto until = std::chrono::steady_clock::now() + limit;
        while (mixer->playing(channel) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !mixer->playing(channel);
    }

    std::unique_ptr<app::Mixer> mixer;
};

TEST_F(MixerTest, PlaysClipsOnTheirOwnChannelsUntilTheyEndOrStop) {
    EXPECT_EQ(mixer->driver(), "dummy");
    // The two clips differ in sample rate, so loading has to cope with both.
    const int shortClip = mixer->loadClip(tone(0.05f, 22050), 22050);
    const int longClip = mixer->loadClip(tone(0.2f, 44100), 44100);
    ASSERT_GE(shortClip, 0);
    ASSERT_GE(longClip, 0);
    const int once = mixer->newChannel();
    const int looped = mixer->newChannel();
    EXPECT_NE(once, looped);

    ASSERT_TRUE(mixer->play(once, shortClip, false, 1.0f));
    ASSERT_TRUE(mixer->play(looped, longClip, true, 1.0f));
    EXPECT_TRUE(mixer->playing(once));
    EXPECT_TRUE(endsWithin(once, std::chrono::seconds(5)));
    EXPECT_TRUE(mixer->playing(looped)) << "a looping clip plays on past its end";

    mixer->pause(looped);
    EXPECT_TRUE(mixer->paused(looped));
    mixer->resume(looped);
    EXPECT_FALSE(mixer->paused(looped));
    mixer->stop(looped);
    EXPECT_FALSE(mixer->playing(looped));
}

TEST_F(MixerTest, RejectsWhatItCannotPlay) {
    // No samples and a rate of zero are both answered with -1, not with a clip number.
    EXPECT_EQ(mixer->loadClip({}, 44100), -1);
    EXPECT_EQ(mixer->loadClip(tone(0.1f, 8000), 0), -1);
    const int channel = mixer->newChannel();
    // Nothing was loaded in this test, so clip 7 does not exist. The next line names a channel
    // that was never made.
    EXPECT_FALSE(mixer->play(channel, 7, false, 1.0f));
    EXPECT_FALSE(mixer->play(channel + 5, 0, false, 1.0f));
    EXPECT_FALSE(mixer->playMusic("/nonexistent/music.mid", true));
    EXPECT_FALSE(mixer->musicPlaying());
}

TEST_F(MixerTest, MasterVolumeScalesEveryChannelAndComesBack) {
    const int clip = mixer->loadClip(tone(0.2f, 44100), 44100);
    const int a = mixer->newChannel();
    const int b = mixer->newChannel();
    mixer->play(a, clip, true, 1.0f);
    mixer->play(b, clip, true, 0.5f);
    mixer->setMasterVolume(0.5f);
    // Mix_Volume with -1 reads the volume without changing it. Channel a is 1.0 * 0.5 * 128 = 64,
    // and b is 0.5 * 0.5 * 128 = 32.
    EXPECT_EQ(Mix_Volume(a, -1), 64);
    EXPECT_EQ(Mix_Volume(b, -1), 32);
    mixer->setMasterVolume(0.0f);
    EXPECT_EQ(Mix_Volume(a, -1), 0);
    mixer->setMasterVolume(1.0f);
    EXPECT_EQ(Mix_Volume(a, -1), MIX_MAX_VOLUME);
    // Each channel's own volume survives a master of zero: b returns to 0.5 * 128 = 64.
    EXPECT_EQ(Mix_Volume(b, -1), 64);
    // A value above the range is held at 1.
    mixer->setMasterVolume(7.0f);
    EXPECT_FLOAT_EQ(mixer->masterVolume(), 1.0f);
}

}  // namespace
