// Sound sources through the frame: clips end on real time, loops, pause and resume, stops by
// clip change or switch-off, master volume, and what the window's back end hears.
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/sound/AudioSource.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An eighth of a second is exact in binary, so sums such as 3 * 0.125 = 0.375 can be compared
// without a tolerance.
constexpr float kFrame = 0.125f;

// Writes each sound event down as a word and the clip's name, "-" if the source has no clip.
class RecordingBackEnd : public engine::SoundBackEnd {
public:
    std::vector<std::string> heard;
    // Lies outside the range of real volumes, so a test can tell whether the engine has reported
    // one.
    float master = -1.0f;

    void onSoundEvent(const engine::AudioSource& source, engine::SoundEvent event) override {
        // Indexed by the event's number, so the words must keep the order of SoundEvent, and a new
        // event needs a word here.
        static const char* names[] = {"started", "paused", "resumed", "stopped", "volume"};
        heard.push_back(std::string(names[static_cast<int>(event)]) + " " +
                        (source.clip() ? source.clip()->name() : std::string("-")));
    }
    void onMasterVolume(float volume) override { master = volume; }
};

class SoundTest : public ::testing::Test {
protected:
    engine::Engine engine;
    // At kFrame per step the coin lasts 4 frames and the music 8.
    engine::AudioClipRef coin = std::make_shared<engine::AudioClip>("coin", 0.5f);
    engine::AudioClipRef music = std::make_shared<engine::AudioClip>("music", 1.0f);
    engine::GameObject& object = engine.scene().createObject("speaker");
    engine::AudioSource& source = object.addComponent<engine::AudioSource>(coin);

    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.step(kFrame);
    }
};

TEST_F(SoundTest, AOneShotClipStopsPlayingWhenItsLengthHasPassedEvenWhileTheGameIsPaused) {
    for (const float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        // At scale 0 game time stands still, yet the same counts must hold, since clips run on
        // real time.
        engine.time().setTimeScale(timeScale);
        source.play();
        frames(3);
        EXPECT_TRUE(source.isPlaying());
        EXPECT_EQ(source.time(), 0.375f);
        // The fourth frame reaches 0.5, the coin's full length, so the source stops and its time
        // returns to 0.
        frames(1);
        EXPECT_FALSE(source.isPlaying());
        EXPECT_EQ(source.time(), 0.0f);
    }
}

TEST_F(SoundTest, ALoopingClipPlaysOnAndWrapsItsTime) {
    source.setLoop(true);
    source.play();
    // 5 * 0.125 = 0.625, which wraps past the length of 0.5 to 0.125.
    frames(5);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.125f);
}

TEST_F(SoundTest, PauseHoldsThePlaceThatPlayResumesWhileStopAndPlayingAgainStartOver) {
    // The music is long enough not to end by itself here. Two frames give 0.25, the four paused
    // ones add nothing, and one more gives 0.375.
    source.setClip(music);
    source.play();
    frames(2);
    source.pause();
    frames(4);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(source.isPaused());
    EXPECT_EQ(source.time(), 0.25f);
    source.play();
    frames(1);
    EXPECT_EQ(source.time(), 0.375f);
    source.play();
    EXPECT_EQ(source.time(), 0.0f) << "play while playing restarts";
    frames(1);
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);
    source.pause();
    EXPECT_FALSE(source.isPaused()) << "a stopped source does not pause";
}

TEST_F(SoundTest, ANewClipOrASwitchOffStopsTheSound) {
    source.play();
    source.setClip(music);
    EXPECT_FALSE(source.isPlaying());
    source.play();
    object.setActive(false);
    EXPECT_FALSE(source.isPlaying());
    engine::LogCapture log;
    source.play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(log.contains("sound source on \"speaker\" is switched off and cannot play"));
    // Switched on again, so the next refusal can only come from the missing clip.
    object.setActive(true);
    source.setClip(nullptr);
    source.play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(log.contains("sound source on \"speaker\" has no clip to play"));
}

TEST_F(SoundTest, TheBackEndHearsEveryChangeAndALastStopBeforeASourceGoes) {
    RecordingBackEnd backEnd;
    source.play();
    // The coin is already playing when the back end is set, and yet "started coin" is expected: a
    // new back end is told the master volume and what is playing.
    engine.sound().setBackEnd(&backEnd);
    EXPECT_EQ(backEnd.master, 1.0f);
    frames(4);  // the coin ends
    // The coin has already stopped, so neither changing the clip nor setting the loop is heard.
    source.setClip(music);
    source.setLoop(true);
    source.play();
    source.pause();
    source.play();
    source.setVolume(0.5f);
    // Playing while playing is heard as a stop followed by a start.
    source.play();
    // The last stop must come while the source and its clip can still be read, because the back
    // end asks for the name. After this line object and source must not be used.
    engine.scene().destroy(object);
    EXPECT_TRUE(engine.sound().sources().empty());
    const std::vector<std::string> expected = {"started coin",  "stopped coin",  "started music",
                                               "paused music",  "resumed music", "volume music",
                                               "stopped music", "started music", "stopped music"};
    EXPECT_EQ(backEnd.heard, expected);
    // The back end is a local that goes before the fixture's engine, so the engine has to let go
    // of it first.
    engine.sound().setBackEnd(nullptr);
}

TEST_F(SoundTest, VolumesAreClampedAndScaledByTheMasterVolume) {
    RecordingBackEnd backEnd;
    engine.sound().setBackEnd(&backEnd);
    source.setVolume(1.5f);
    EXPECT_EQ(source.volume(), 1.0f);
    source.setVolume(0.8f);
    // The source keeps its own 0.8, and the effective volume is the product: 0.8 * 0 = 0 here, and
    // 0.8 * 1 once the master's 2.0 is clamped to 1.
    engine.sound().setMasterVolume(0.0f);
    EXPECT_EQ(backEnd.master, 0.0f);
    EXPECT_EQ(source.effectiveVolume(), 0.0f);
    source.play();
    EXPECT_TRUE(source.isPlaying()) << "a silenced source still keeps its time";
    engine.sound().setMasterVolume(2.0f);
    EXPECT_EQ(engine.sound().masterVolume(), 1.0f);
    EXPECT_FLOAT_EQ(source.effectiveVolume(), 0.8f);
    engine.sound().setBackEnd(nullptr);
}

TEST_F(SoundTest, AClipWithSamplesTakesItsLengthFromThem) {
    // 22050 samples at 44100 per second last 0.5 s.
    const engine::AudioClip tone("tone", std::vector<float>(22050, 0.25f), 44100);
    EXPECT_TRUE(tone.hasSamples());
    EXPECT_FLOAT_EQ(tone.duration(), 0.5f);
    engine::LogCapture log;
    // A rate of 0 gives no length to work out, so the clip gets a duration of 0 and reports no
    // samples. The warning comes from the constructor, so the log capture has to exist before it.
    const engine::AudioClip broken("broken", std::vector<float>(10, 0.0f), 0);
    EXPECT_EQ(broken.duration(), 0.0f);
    EXPECT_FALSE(broken.hasSamples());
    EXPECT_TRUE(log.contains("sound clip \"broken\" has no sample rate; it is silent"));
}

}  // namespace
