// The sound model heard through the window's mixer on SDL's dummy driver: a source's play,
// pause, resume and stop reach its own channel, channels are reused after a stop, clips
// without samples stay silent, and the master volume reaches the mixer.
#include "app/sound/SoundBridge.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/sound/AudioSource.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// A clip with real samples at 22050 Hz; 0.5 seconds make 11025 of them.
engine::AudioClipRef tone(const char* name, float seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * 22050.0f));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.2f * std::sin(static_cast<float>(i) * 0.05f);
    return std::make_shared<engine::AudioClip>(name, std::move(samples), 22050);
}

class SoundBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(0), 0);
        std::string error;
        mixer = app::Mixer::open(error);
        ASSERT_TRUE(mixer) << error;
        // The bridge works on this mixer and the engine's sound model, so both must be there
        // first.
        bridge = std::make_unique<app::SoundBridge>(engine.sound(), *mixer);
    }
    void TearDown() override {
        // Taken down in the reverse order: the bridge refers to the mixer, and the mixer needs
        // SDL.
        bridge.reset();
        mixer.reset();
        SDL_Quit();
    }

    // Gives each source an object of its own in the scene, so switching one object off leaves the
    // other sources alone.
    engine::AudioSource& source(engine::AudioClipRef clip, bool loop) {
        return engine.scene().createObject("Source").addComponent<engine::AudioSource>(std::move(clip), loop);
    }

    engine::Engine engine;
    std::unique_ptr<app::Mixer> mixer;
    std::unique_ptr<app::SoundBridge> bridge;
};

TEST_F(SoundBridgeTest, SourcesPlayPauseAndStopOnTheirOwnChannels) {
    // Both clips loop, so neither can end by itself and free its channel while the test runs.
    auto& music = source(tone("music", 0.5f), true);
    auto& effect = source(tone("coin", 0.5f), true);
    // The order of the two calls matters: music gets channel 0 and effect channel 1, the numbers
    // used below.
    music.play();
    effect.play();
    ASSERT_EQ(bridge->channelsInUse(), 2u);
    EXPECT_TRUE(mixer->playing(0));
    EXPECT_TRUE(mixer->playing(1));

    music.pause();
    EXPECT_TRUE(mixer->paused(0));
    EXPECT_FALSE(mixer->paused(1));
    // Playing a paused source carries on in the channel it already has.
    music.play();
    EXPECT_FALSE(mixer->paused(0));

    effect.stop();
    EXPECT_FALSE(mixer->playing(1));
    EXPECT_EQ(bridge->channelsInUse(), 1u);
    auto& next = source(tone("lamp", 0.5f), true);
    next.play();
    EXPECT_TRUE(mixer->playing(1)) << "a freed channel serves the next source";

    // Switching the object off stops its source and frees its channel.
    music.gameObject().setActive(false);
    EXPECT_FALSE(mixer->playing(0));
    // Only the lamp's source on channel 1 is left.
    EXPECT_EQ(bridge->channelsInUse(), 1u);
}

TEST_F(SoundBridgeTest, ClipsWithoutSamplesStaySilentAndMasterVolumeReachesTheMixer) {
    // This clip has a name and a length but no samples. The model still counts it as playing,
    // while the bridge takes no channel for it.
    auto& silent = source(std::make_shared<engine::AudioClip>("named only", 2.0f), false);
    silent.play();
    EXPECT_TRUE(silent.isPlaying());
    EXPECT_EQ(bridge->channelsInUse(), 0u);

    auto& effect = source(tone("coin", 0.5f), true);
    effect.setVolume(0.5f);
    effect.play();
    engine.sound().setMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(mixer->masterVolume(), 0.5f);
    // The source's 0.5 times the master's 0.5 times SDL_mixer's full 128 gives 32.
    EXPECT_EQ(Mix_Volume(0, -1), 32);
    // A change while the clip plays reaches the channel at once: 1.0 * 0.5 * 128 is 64, with the
    // master still applied.
    effect.setVolume(1.0f);
    EXPECT_EQ(Mix_Volume(0, -1), 64);
}

}  // namespace
