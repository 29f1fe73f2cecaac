/*
 * Checks how written music becomes timed notes: pitch names turn into frequencies, and melody and
 * rhythm strings turn into notes with a beat, a length and a velocity. Each notation test builds a
 * score with a tempo, beats per bar and a number of bars, feeds it text, then reads back the notes
 * and the count of notation problems. Mistakes raise that count and write to the log instead of
 * stopping the reading. The last test applies the same count to the game's own tunes and checks
 * that they fill their loops.
 */
#include "game/shell/sound/Compositions.hpp"
#include "game/shell/sound/MusicScore.hpp"

#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using game::Instrument;
using game::MusicScore;

TEST(MusicScorePitch, NamesGiveEqualTemperedFrequencies) {
    struct Case {
        const char* pitch;
        int transpose;
        float hertz;
    };
    // The transposition is in semitones, so A4 raised by 12 doubles to 880 Hz and D5 lowered by 12
    // matches D4. Names that cannot be read, lack an octave or have trailing characters give 0 Hz,
    // as does A9.
    const Case cases[] = {
        {"A4", 0, 440.0f}, {"C4", 0, 261.626f}, {"D4", 0, 293.665f}, {"Eb4", 0, 311.127f},
        {"F#3", 0, 184.997f}, {"Bb2", 0, 116.541f}, {"A4", 12, 880.0f}, {"D5", -12, 293.665f},
        {"H4", 0, 0.0f}, {"A", 0, 0.0f}, {"A#", 0, 0.0f}, {"A9", 0, 0.0f}, {"Ab4x", 0, 0.0f}, {"", 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        EXPECT_NEAR(MusicScore::frequencyOf(c.pitch, c.transpose), c.hertz, 0.01f);
    }
}

TEST(MusicScoreNotation, LengthsCarryOverAndChordsRestsAndAccentsAreRead) {
    MusicScore score("test", 120.0f, 4, 2);
    // A length holds until the next one is written. D4 takes beats 0 to 0.5, Eb4 inherits 0.5, the
    // rest "-" moves on from 1.0 to 1.5 without a note, and F#4 fills the bar to 4.0. D3 and A3
    // share beat 4.0, and G4 inherits their 2 beats at 6.0.
    score.melody(Instrument::Oud, 0.0, "D4:0.5 Eb4 - >F#4:2.5 | D3+A3:2 G4 |", 0.5f);
    const auto& notes = score.notes();
    ASSERT_EQ(notes.size(), 6u);
    const double beats[] = {0.0, 0.5, 1.5, 4.0, 4.0, 6.0};
    for (std::size_t i = 0; i < notes.size(); ++i) EXPECT_DOUBLE_EQ(notes[i].beat, beats[i]);
    EXPECT_DOUBLE_EQ(notes[1].beats, 0.5);
    EXPECT_DOUBLE_EQ(notes[3].beats, 2.0);
    EXPECT_NEAR(notes[2].frequency, 369.994f, 0.01f);
    EXPECT_FLOAT_EQ(notes[2].velocity, 0.5f);
    // The velocity passed in belongs to the accented note, marked ">"; unaccented notes are
    // softer.
    EXPECT_LT(notes[0].velocity, notes[2].velocity);
    EXPECT_EQ(score.notationProblems(), 0);
    // Two bars of 4 beats are 8 beats, and at 120 beats a minute each lasts half a second, hence 4
    // seconds.
    EXPECT_DOUBLE_EQ(score.duration(), 4.0);
}

TEST(MusicScoreNotation, RhythmStepsMapToStrokes) {
    MusicScore score("test", 60.0f, 2, 4);
    // Each symbol takes half a beat and "." is a silent step. The eight steps last 4 beats and
    // hold six strokes, so two passes give 12 notes and note 6 opens the second pass at beat 4.0.
    // The "k" is the fourth step, hence beat 1.5.
    score.rhythm(0.0, 0.5, "D T . k | S j R .|", 2);
    const auto& notes = score.notes();
    ASSERT_EQ(notes.size(), 12u);
    EXPECT_EQ(notes[0].instrument, Instrument::Dum);
    EXPECT_EQ(notes[1].instrument, Instrument::Tak);
    EXPECT_EQ(notes[2].instrument, Instrument::Ka);
    EXPECT_DOUBLE_EQ(notes[2].beat, 1.5);
    EXPECT_LT(notes[2].velocity, notes[1].velocity);
    EXPECT_EQ(notes[3].instrument, Instrument::RiqSlap);
    EXPECT_EQ(notes[5].instrument, Instrument::Roll);
    EXPECT_DOUBLE_EQ(notes[6].beat, 4.0);
    EXPECT_EQ(score.notationProblems(), 0);
}

TEST(MusicScoreNotation, MistakesAreLoggedAndSkipped) {
    engine::LogCapture log;
    MusicScore score("broken", 120.0f, 4, 1);
    score.melody(Instrument::Ney, 0.0, "D4:1 X4 E4:zero | G4:2 | A4:2");
    score.rhythm(0.0, 1.0, "DQ");
    // Only unreadable tokens are dropped. A4 runs past the single bar and is reported, but stays
    // among the notes.
    EXPECT_EQ(score.notes().size(), 4u);  // D4, G4, A4 and the dum
    EXPECT_EQ(score.notationProblems(), 5);
    EXPECT_TRUE(log.contains("unreadable pitch in \"X4\""));
    EXPECT_TRUE(log.contains("unreadable length in \"E4:zero\""));
    EXPECT_TRUE(log.contains("is off the bar"));
    EXPECT_TRUE(log.contains("melody runs past the end"));
    EXPECT_TRUE(log.contains("unknown stroke 'Q'"));
}

TEST(MusicScoreNotation, EveryTuneOfTheGameIsWrittenCleanly) {
    for (const MusicScore& score : game::Compositions::all()) {
        SCOPED_TRACE(score.title());
        EXPECT_EQ(score.notationProblems(), 0);
        EXPECT_FALSE(score.notes().empty());
        double lastEnd = 0.0;
        // The latest end is searched for over all the notes, since the last note in the list need
        // not be the last to fall silent.
        for (const auto& note : score.notes()) lastEnd = std::max(lastEnd, note.beat + note.beats);
        // The small allowance absorbs rounding in sums of fractional beats.
        EXPECT_LE(lastEnd, score.lengthBeats() + 1e-9);
        EXPECT_GT(lastEnd, score.lengthBeats() - 4.0);  // no silent bar at the end of a loop
    }
}

}  // namespace
