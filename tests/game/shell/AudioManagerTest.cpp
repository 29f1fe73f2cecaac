/*
 * Steps an AudioManager through engine frames and checks which audio source plays which clip, and
 * from what position. The fixture sets the profile's music and sound switches, adds the component
 * to a scene and steps once, after which a test calls cues and steps on at 60 frames a second.
 * Music is held to a three-state rule in which the background and note players exclude each other.
 * Effects are judged by the source they land on and by whether an earlier sound there was cut off.
 * The last test works without the fixture and asks for clips by name.
 */
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/sound/AudioSource.hpp"
#include "game/shell/sound/AudioManager.hpp"
#include "tests/game/profile/ProfileFixture.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using game::AudioManager;
using game::MusicState;
using game::MyUtilities;

// The engine is a member, so each test gets its own scene. The audio pointer only borrows the
// component added to that scene, and it stays null until build() or the test itself sets it.
class AudioManagerTest : public game::testing::ProfileFixture {
protected:
    // The settings are read when the manager wakes, so they are set before it is built.
    AudioManager& build(bool music = true, bool sound = true) {
        // The profile offers toggles here, not setters, so this relies on both settings being on
        // at the start: build(false) flips music once and ends with it off.
        if (!music) MyUtilities::toggleMusic();
        if (!sound) MyUtilities::toggleSound();
        auto& object = engine.scene().createObject("Audio");
        audio = &object.addComponent<AudioManager>();
        // One frame lets the manager start up, so that callers find the music state settled at
        // Background or Off as soon as build() returns.
        engine.step(frame);
        return *audio;
    }
    void seconds(float s) {
        // Steps whole frames until their sum reaches s, so a wait can run slightly over; 0.5 gives
        // about 30 frames, and zero or less gives none.
        for (float t = 0.0f; t < s; t += frame) engine.step(frame);
    }
    // A name and a length are enough, because the tests tell clips apart by name and follow
    // playback by time.
    static engine::AudioClipRef clip(const char* name, float length) {
        return std::make_shared<const engine::AudioClip>(name, length);
    }
    // The invariant of the three music states, as the sources show it.
    void expectMusicConsistent() const {
        // At most one of the two players sounds in any state. A paused background counts as not
        // playing, which is why the Note case can hold while a tune interrupts it.
        switch (audio->musicState()) {
            case MusicState::Off:
                EXPECT_FALSE(audio->background->isPlaying());
                EXPECT_FALSE(audio->notesPlayer->isPlaying());
                break;
            case MusicState::Background:
                EXPECT_TRUE(audio->background->isPlaying());
                EXPECT_FALSE(audio->notesPlayer->isPlaying());
                break;
            case MusicState::Note:
                EXPECT_TRUE(audio->notesPlayer->isPlaying());
                EXPECT_FALSE(audio->background->isPlaying());
                break;
        }
    }

    static constexpr float frame = 1.0f / 60.0f;
    engine::Engine engine;
    AudioManager* audio = nullptr;
};

TEST_F(AudioManagerTest, BackgroundMusicStartsAndRestartsWhenItEnds) {
    auto& object = engine.scene().createObject("Audio");
    audio = &object.addComponent<AudioManager>();
    audio->backgroundMusicClip = clip("short", 0.5f);
    engine.step(frame);
    EXPECT_EQ(audio->musicState(), MusicState::Background);
    EXPECT_TRUE(audio->background->isPlaying());
    for (int i = 0; i < 90; ++i) {
        engine.step(frame);
        expectMusicConsistent();
    }
    EXPECT_TRUE(audio->background->isPlaying());
}

// The 1 s tune ends at about frame 60 of the 90, so the loop covers the tune, the handover and
// some background after it. The check in each frame demands that the handover happens within a
// single step.
TEST_F(AudioManagerTest, NoteTunePausesTheBackgroundAndItsEndBringsItBack) {
    build();
    audio->switchToNote(clip("tune", 1.0f));
    EXPECT_EQ(audio->musicState(), MusicState::Note);
    EXPECT_TRUE(audio->background->isPaused());
    for (int i = 0; i < 90; ++i) {
        engine.step(frame);
        expectMusicConsistent();
    }
    EXPECT_EQ(audio->musicState(), MusicState::Background);
    EXPECT_TRUE(audio->background->isPlaying());
}

// A 30 s tune cannot end during the one second stepped here, so the return is the work of
// resetToBackground() alone. No frame runs between reading the paused position and comparing it,
// hence an equal time means resumed, not restarted.
TEST_F(AudioManagerTest, GameOverDuringANoteReturnsToTheBackground) {
    build();
    audio->switchToNote(clip("tune", 30.0f));
    seconds(1.0f);
    const float backgroundAt = audio->background->time();
    audio->resetToBackground();
    EXPECT_EQ(audio->musicState(), MusicState::Background);
    EXPECT_FALSE(audio->notesPlayer->isPlaying());
    EXPECT_TRUE(audio->background->isPlaying());
    EXPECT_FLOAT_EQ(audio->background->time(), backgroundAt) << "the background resumes where it was paused";
}

// Half a second of frames gives the manager's own update a chance to start something by mistake,
// which a check straight after the call would miss.
TEST_F(AudioManagerTest, WithMusicOffNothingPlaysAndANoteChangesNothing) {
    build(false);
    EXPECT_EQ(audio->musicState(), MusicState::Off);
    audio->switchToNote(clip("tune", 5.0f));
    seconds(0.5f);
    EXPECT_EQ(audio->musicState(), MusicState::Off);
    expectMusicConsistent();
}

// After a toggle the manager is told through updateMusic(), or through updateInfo() at the end,
// and has to follow without a frame being stepped. Switching off also drops the tune in progress:
// switching on again leads to Background, not back to Note.
TEST_F(AudioManagerTest, SwitchingMusicOffAndOnInTheSettings) {
    build();
    audio->switchToNote(clip("tune", 30.0f));
    MyUtilities::toggleMusic();
    audio->updateMusic();
    EXPECT_EQ(audio->musicState(), MusicState::Off);
    expectMusicConsistent();
    MyUtilities::toggleMusic();
    audio->updateMusic();
    EXPECT_EQ(audio->musicState(), MusicState::Background);
    expectMusicConsistent();
    MyUtilities::toggleMusic();
    audio->updateInfo();
    expectMusicConsistent();
    EXPECT_EQ(audio->musicState(), MusicState::Off);
}

// A muted cue must not appear among the sounds started this frame either. Once the setting is on
// and updateSound() has been called, the next cue sounds again.
TEST_F(AudioManagerTest, SoundOffSilencesEveryEffectButNotTheMusic) {
    build(true, false);
    audio->playUI();
    audio->playCoin();
    audio->playSlide();
    audio->playDoubleCoins();
    audio->playHitWall();
    for (auto* source : {audio->effectPremary, audio->effectSecondary, audio->playerEffects, audio->itemsEffect})
        EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(audio->soundsStartedThisFrame().empty());
    EXPECT_TRUE(audio->background->isPlaying());
    MyUtilities::toggleSound();
    audio->updateSound();
    audio->playCoin();
    EXPECT_TRUE(audio->effectPremary->isPlaying());
}

// A general effect takes effectPremary when that is free, otherwise effectSecondary, and with both
// busy it takes effectPremary over. So "third" replaces "first" while "second" plays on.
TEST_F(AudioManagerTest, AThirdGeneralEffectCutsOffTheFirst) {
    build();
    audio->playAudio(clip("first", 2.0f));
    audio->playAudio(clip("second", 2.0f));
    // This frame moves "second" off position zero, so the later comparison can tell playing on
    // from being started again.
    engine.step(frame);
    const float secondAt = audio->effectSecondary->time();
    audio->playAudio(clip("third", 2.0f));
    EXPECT_EQ(audio->effectPremary->clip()->name(), "third");
    EXPECT_FLOAT_EQ(audio->effectPremary->time(), 0.0f);
    EXPECT_EQ(audio->effectSecondary->clip()->name(), "second");
    EXPECT_TRUE(audio->effectSecondary->isPlaying());
    EXPECT_FLOAT_EQ(audio->effectSecondary->time(), secondAt);
}

// The player channel has one source and does not spill over into the general ones: the second
// slide starts it again at zero, after 0.1 s of the first.
TEST_F(AudioManagerTest, ASecondSlideCutsOffTheFirstOnThePlayerChannel) {
    build();
    audio->playSlide();
    seconds(0.1f);
    audio->playSlide();
    EXPECT_TRUE(audio->playerEffects->isPlaying());
    EXPECT_FLOAT_EQ(audio->playerEffects->time(), 0.0f);
    EXPECT_FALSE(audio->effectPremary->isPlaying());
}

TEST_F(AudioManagerTest, CuesGoToTheirChannels) {
    build();
    AudioManager& a = *audio;
    // One row ties a cue to the source it must use and the clip it must put there.
    struct Case {
        std::function<void()> cue;
        engine::AudioSource* channel;
        engine::AudioClipRef clip;
    };
    const Case cases[] = {
        {[&] { a.playUI(); }, a.effectPremary, a.UIClip},
        {[&] { a.playClaimReward(); }, a.effectPremary, a.claimRewardClip},
        {[&] { a.playCoin(); }, a.effectPremary, a.coinEffectClip},
        {[&] { a.playLamp(); }, a.effectPremary, a.lampClip},
        {[&] { a.playObstacle1(); }, a.effectPremary, a.obstacle1Clip},
        {[&] { a.playHitChicken(); }, a.effectPremary, a.hitChickenClip},
        {[&] { a.playHitWall(); }, a.effectPremary, a.hitWallClip},
        {[&] { a.playHitCarriage(); }, a.effectPremary, a.hitCarriageClip},
        {[&] { a.playRotate(); }, a.effectPremary, a.rotateClip},
        {[&] { a.playSlide(); }, a.playerEffects, a.carpetSlideClip},
        {[&] { a.playTakeOff(); }, a.playerEffects, a.takeOffClip},
        {[&] { a.playCrouch(); }, a.playerEffects, a.crouchClip},
        {[&] { a.playLanding(); }, a.playerEffects, a.landingClip},
        {[&] { a.playDoubleCoins(); }, a.itemsEffect, a.doubleCoinsClip},
    };
    for (const Case& c : cases) {
        // Stops the test on a null clip, because the messages below read its name.
        ASSERT_NE(c.clip, nullptr);
        c.cue();
        EXPECT_TRUE(c.channel->isPlaying()) << c.clip->name();
        EXPECT_EQ(c.channel->clip(), c.clip);
        // Frees the sources before the next cue. Without this, playClaimReward() would find
        // effectPremary still busy with the UI clip and go to effectSecondary, failing its row.
        for (auto* source : {a.effectPremary, a.effectSecondary, a.playerEffects, a.itemsEffect}) source->stop();
    }
}

// The report is collected before any step, so it lists both cues in the order they were played.
// The list covers a single frame, and the next step empties it.
TEST_F(AudioManagerTest, TheStateReportShowsMusicAndTheFramesSounds) {
    build();
    audio->playCoin();
    audio->playSlide();
    nlohmann::json report = engine.stateReport().collect()["audio"];
    EXPECT_EQ(report["music"], "background");
    EXPECT_EQ(report["soundsStarted"], nlohmann::json::array({"coinEffectClip", "carpetSlideClip"}));
    engine.step(frame);
    report = engine.stateReport().collect()["audio"];
    EXPECT_TRUE(report["soundsStarted"].empty());
}

// The duration has to be the same with and without samples, so that playback timing does not
// depend on the front end. An unknown name gives null and a log entry that contains it.
TEST(AudioManagerClips, ClipsCarrySamplesOnlyForAFrontEndThatPlaysThem) {
    const engine::AudioClipRef lengthOnly = AudioManager::clip("coinEffectClip");
    ASSERT_NE(lengthOnly, nullptr);
    EXPECT_GT(lengthOnly->duration(), 0.0f);
    EXPECT_FALSE(lengthOnly->hasSamples());
    // The flag is static and outlives this test, so it is put back right after the one call that
    // needs it.
    AudioManager::clipsWithSamples = true;
    const engine::AudioClipRef rendered = AudioManager::clip("coinEffectClip");
    AudioManager::clipsWithSamples = false;
    ASSERT_NE(rendered, nullptr);
    EXPECT_TRUE(rendered->hasSamples());
    EXPECT_FLOAT_EQ(rendered->duration(), lengthOnly->duration());
    // Capturing has to begin before the lookup that fails, or its message would be missed.
    engine::LogCapture log;
    EXPECT_EQ(AudioManager::clip("noSuchClip"), nullptr);
    EXPECT_TRUE(log.contains("noSuchClip"));
}

}  // namespace
