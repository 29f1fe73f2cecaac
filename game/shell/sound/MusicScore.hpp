// A tune as data (tempo, bars, parts in a small notation) played by the Synthesizer's oud,
// qanun, ney, darbuka and riq, its length known from the score alone, its ring wrapped over the
// loop's seam. Compositions writes the game's tunes in it; SoundDesign renders them.
//
// Melody notation, tokens split by spaces: a pitch such as D4, Eb4 or F#3 (octave 4 starts at
// middle C), several pitches joined by + for a chord, "-" for a rest, each optionally followed
// by ":beats" (1, 0.5, 1.5 ...; a missing length repeats the last one). A leading ">" accents
// the note. "|" marks a bar line and is checked against the bar length.
// Rhythm notation, one character per step: D dum, T tak, K ka, t and k soft tak and ka,
// R a roll of ka, S a riq slap, J and j loud and soft riq jingles, "." silence, "|" a bar line.
#pragma once

#include "game/shell/sound/Synthesizer.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace game {

enum class Instrument { Oud, Qanun, Ney, Dum, Tak, Ka, Roll, RiqSlap, RiqJingle };

struct ScoreNote {
    double beat = 0.0;
    double beats = 1.0;
    Instrument instrument = Instrument::Oud;
    float frequency = 0.0f;
    float velocity = 1.0f;
};

class MusicScore {
public:
    MusicScore(std::string title, float beatsPerMinute, int beatsPerBar, int bars);

    // Unreadable tokens and bar lines off the bar are logged and skipped; the rest still plays.
    void melody(Instrument instrument, double startBeat, std::string_view notation, float level = 1.0f,
                int transpose = 0);
    void rhythm(double startBeat, double stepBeats, std::string_view pattern, int repeats = 1, float level = 1.0f);
    void setReverb(const Reverb& value) { room = value; }

    const std::string& title() const { return name; }
    double duration() const { return lengthBeats() * secondsPerBeat(); }
    double secondsPerBeat() const { return 60.0 / tempo; }
    double lengthBeats() const { return static_cast<double>(barBeats) * barCount; }
    const std::vector<ScoreNote>& notes() const { return written; }
    // Problems found while reading the notation; none in a well-written score.
    int notationProblems() const { return problems; }

    // Exactly duration() seconds of samples, peaking at `peak`.
    std::vector<float> render(Synthesizer& synthesizer, float peak) const;

    // Hz of a pitch such as "A4" or "Eb3"; 0 for text that is not a pitch.
    static float frequencyOf(std::string_view pitch, int transpose = 0);

private:
    void play(Synthesizer& synthesizer, std::vector<float>& out, const ScoreNote& note) const;
    void checkBar(double beat, double startBeat, std::string_view where);
    void problem(const std::string& message);

    std::string name;
    float tempo;
    int barBeats;
    int barCount;
    Reverb room;
    std::vector<ScoreNote> written;
    int problems = 0;
};

}  // namespace game
