// Instrument voicings live here, so that every tune of the game shares one band: a dark oud,
// a bright qanun that doubles at the octave and trembles on long notes, a breathy ney, and
// darbuka and riq strokes.
#include "game/shell/sound/MusicScore.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace game {

namespace {

// Extra room behind the loop for notes and reverb still ringing at its end; render folds it back.
constexpr double wrapSeconds = 3.0;
// Leaves room for accents: a note marked > gets 1.0 instead.
constexpr float normalVelocity = 0.8f;
// How hard the mix is pushed into the limiter: the drum strokes stop setting the level alone.
constexpr float musicDrive = 1.8f;

// The pieces are views into the given text, so they must not outlive it. The last piece has no
// blank after it, and the clamp to the text's size ends it there.
std::vector<std::string_view> tokens(std::string_view text) {
    std::vector<std::string_view> found;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t begin = text.find_first_not_of(" \t\n", position);
        if (begin == std::string_view::npos) break;
        const std::size_t end = std::min(text.find_first_of(" \t\n", begin), text.size());
        found.push_back(text.substr(begin, end - begin));
        position = end;
    }
    return found;
}

bool parseBeats(std::string_view text, double& beats) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), beats);
    // The whole text has to be a number above zero: "1.5" passes, while "1.5x", "0" and an empty
    // text fail.
    return error == std::errc{} && end == text.data() + text.size() && beats > 0.0;
}

}  // namespace

MusicScore::MusicScore(std::string title, float beatsPerMinute, int beatsPerBar, int bars)
    : name(std::move(title)), tempo(std::max(1.0f, beatsPerMinute)), barBeats(std::max(1, beatsPerBar)),
      barCount(std::max(1, bars)) {}

// Returns 0 for an unreadable pitch, which melody takes as the sign to report it. "Bb4" gives 11 -
// 1 = 10, then 12 * 5 + 10 = 70, one semitone above A4 at 69, so about 466.2 Hz. Octaves change at
// C, hence A and B carry the high numbers 9 and 11.
float MusicScore::frequencyOf(std::string_view pitch, int transpose) {
    static constexpr int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (pitch.size() < 2 || pitch[0] < 'A' || pitch[0] > 'G') return 0.0f;
    int semitone = semitones[pitch[0] - 'A'];
    std::size_t position = 1;
    if (pitch[position] == '#') {
        ++semitone;
        ++position;
    } else if (pitch[position] == 'b') {
        --semitone;
        ++position;
    }
    int octave = 0;
    const auto [end, error] = std::from_chars(pitch.data() + position, pitch.data() + pitch.size(), octave);
    // Needs an octave digit and nothing behind it, so "A#" and "A4x" are both refused.
    if (error != std::errc{} || end != pitch.data() + pitch.size() || octave < 0 || octave > 8) return 0.0f;
    const int midi = 12 * (octave + 1) + semitone + transpose;
    return static_cast<float>(440.0 * std::exp2((midi - 69) / 12.0));
}

void MusicScore::problem(const std::string& message) {
    // A mistake in a tune is counted and logged but never stops it; whatever could be read still
    // plays.
    ++problems;
    engine::Log::warning("tune \"" + name + "\": " + message);
}

void MusicScore::checkBar(double beat, double startBeat, std::string_view where) {
    // Measures to the nearest bar line on either side, because summed lengths may fall just short:
    // 15.9999999 leaves nearly 4, yet is only a hair from beat 16. Beats count from the start of
    // the score, so a part may begin inside a bar, but its bar lines must match everyone's.
    const double offset = std::fmod(beat, static_cast<double>(barBeats));
    if (std::min(offset, barBeats - offset) > 1e-6)
        problem("bar line at beat " + std::to_string(beat) + " is off the bar (part from beat " +
                std::to_string(startBeat) + ", " + std::string(where) + ")");
}

void MusicScore::melody(Instrument instrument, double startBeat, std::string_view notation, float level,
                        int transpose) {
    double beat = startBeat;
    // The length outlives the token: "D4:0.5 Eb4 F#4:1" starts notes at 0, 0.5 and 1 and ends at
    // 2. Rests pass their length on as well, and it reaches across bar lines. The accent, by
    // contrast, holds for a single token.
    double length = 1.0;
    for (std::string_view token : tokens(notation)) {
        if (token == "|") {
            checkBar(beat, startBeat, "melody");
            continue;
        }
        float velocity = normalVelocity;
        if (token.front() == '>') {
            velocity = 1.0f;
            token.remove_prefix(1);
        }
        const std::size_t colon = token.find(':');
        if (colon != std::string_view::npos && !parseBeats(token.substr(colon + 1), length)) {
            problem("unreadable length in \"" + std::string(token) + "\"");
            // Skipping leaves the beat where it was, so the notes after it move forward.
            continue;
        }
        const std::string_view pitches = token.substr(0, colon);
        if (pitches != "-") {
            std::size_t begin = 0;
            // The comparison includes the end so that an empty piece is tried too: "D4+" reads D4,
            // then reports the missing pitch after the plus instead of passing over it.
            while (begin <= pitches.size()) {
                const std::size_t plus = std::min(pitches.find('+', begin), pitches.size());
                const float frequency = frequencyOf(pitches.substr(begin, plus - begin), transpose);
                if (frequency > 0.0f)
                    written.push_back({beat, length, instrument, frequency, velocity * level});
                else
                    problem("unreadable pitch in \"" + std::string(token) + "\"");
                begin = plus + 1;
            }
        }
        // Moves on once per token, after all pitches of a chord, and also for a rest or an
        // unreadable pitch, so the notes that follow stay in time.
        beat += length;
    }
    if (beat > lengthBeats() + 1e-6) problem("melody runs past the end, to beat " + std::to_string(beat));
}

// A space takes no time, but a dot takes a full step, so "D . T ." and "D.T." are the same rhythm.
// The bar lines are checked again in every round, which catches a pattern that fits only the first
// time.
void MusicScore::rhythm(double startBeat, double stepBeats, std::string_view pattern, int repeats, float level) {
    double beat = startBeat;
    for (int round = 0; round < repeats; ++round) {
        for (const char symbol : pattern) {
            if (symbol == ' ') continue;
            if (symbol == '|') {
                checkBar(beat, startBeat, "rhythm");
                continue;
            }
            struct Stroke {
                Instrument instrument;
                float velocity;
            };
            // Stays empty for a rest and for an unknown character; the beat advances either way,
            // so a typing error loses one stroke without shifting the others.
            std::optional<Stroke> stroke;
            switch (symbol) {
                case 'D': stroke = Stroke{Instrument::Dum, normalVelocity}; break;
                case 'T': stroke = Stroke{Instrument::Tak, normalVelocity}; break;
                case 't': stroke = Stroke{Instrument::Tak, 0.45f}; break;
                case 'K': stroke = Stroke{Instrument::Ka, normalVelocity}; break;
                case 'k': stroke = Stroke{Instrument::Ka, 0.45f}; break;
                case 'R': stroke = Stroke{Instrument::Roll, normalVelocity}; break;
                case 'S': stroke = Stroke{Instrument::RiqSlap, normalVelocity}; break;
                case 'J': stroke = Stroke{Instrument::RiqJingle, 1.0f}; break;
                case 'j': stroke = Stroke{Instrument::RiqJingle, 0.5f}; break;
                case '.': break;
                default: problem(std::string("unknown stroke '") + symbol + "'"); break;
            }
            if (stroke) written.push_back({beat, stepBeats, stroke->instrument, 0.0f, stroke->velocity * level});
            beat += stepBeats;
        }
    }
    if (beat > lengthBeats() + 1e-6) problem("rhythm runs past the end, to beat " + std::to_string(beat));
}

void MusicScore::play(Synthesizer& synthesizer, std::vector<float>& out, const ScoreNote& note) const {
    const double start = note.beat * secondsPerBeat();
    const double seconds = note.beats * secondsPerBeat();
    const float v = note.velocity;
    switch (note.instrument) {
        case Instrument::Oud:
            // Rings 0.12 s past its written length, so neighbouring notes overlap, up to 2.2 s: a
            // half-beat note at 96 beats a minute gets about 0.43 s.
            synthesizer.pluck(out, start, {note.frequency, static_cast<float>(std::min(seconds + 0.12, 2.2)),
                                           0.55f * v, 0.42f, 1.6f, 0.12f});
            break;
        // Up to three layers: the string, its octave 4 ms later for pitches under 1200 Hz, and the
        // re-strikes. A one-beat note is struck again at 0.25, 0.5 and 0.75; the margin of 0.01
        // prevents a strike where the next note begins, and shorter notes get none.
        case Instrument::Qanun: {
            const auto ring = static_cast<float>(std::min(seconds + 0.4, 2.5));
            synthesizer.pluck(out, start, {note.frequency, ring, 0.4f * v, 0.85f, 2.4f, 0.22f});
            if (note.frequency < 1200.0f)
                synthesizer.pluck(out, start + 0.004, {2.0f * note.frequency, ring, 0.16f * v, 0.85f, 1.8f, 0.2f});
            // Long notes are sustained the qanun's way, by re-striking the course.
            for (double beat = 0.25; note.beats >= 1.0 && beat < note.beats - 0.01; beat += 0.25)
                synthesizer.pluck(out, start + beat * secondsPerBeat(),
                                  {note.frequency, 0.35f, 0.22f * v, 0.8f, 2.0f, 0.22f});
            break;
        }
        case Instrument::Ney:
            // Ends 0.03 s early, so repeated notes are heard apart, but lasts at least 0.05 s
            // however short the note.
            synthesizer.breath(out, start, {note.frequency, static_cast<float>(std::max(0.05, seconds - 0.03)),
                                            0.22f * v, 0.07f, 0.14f, 5.2f, 0.007f, 0.3f});
            break;
        case Instrument::Dum:
            synthesizer.drum(out, start, {72.0f, 150.0f, 0.018f, 0.16f, 0.5f * v, 0.25f, 0.5f, 0.008f, 500.0f});
            break;
        case Instrument::Tak:
            synthesizer.drum(out, start, {420.0f, 540.0f, 0.004f, 0.045f, 0.4f * v, 0.5f, 0.9f, 0.02f, 3800.0f});
            break;
        case Instrument::Ka:
            synthesizer.drum(out, start, {400.0f, 500.0f, 0.004f, 0.03f, 0.32f * v, 0.4f, 0.9f, 0.015f, 3000.0f});
            break;
        // The only stroke that uses its written length: three hits at the start, one third and two
        // thirds of the step, growing from 0.22 to 0.30 to 0.38 times the velocity.
        case Instrument::Roll:
            for (int hit = 0; hit < 3; ++hit)
                synthesizer.drum(out, start + seconds * hit / 3.0,
                                 {400.0f, 500.0f, 0.004f, 0.03f, (0.22f + 0.08f * hit) * v, 0.4f, 0.9f, 0.015f, 3000.0f});
            break;
        case Instrument::RiqSlap:
            synthesizer.drum(out, start, {190.0f, 260.0f, 0.01f, 0.05f, 0.45f * v, 0.3f, 0.6f, 0.02f, 1500.0f});
            // A slap also shakes the jingles, so it goes on into the jingle's sounds at the same
            // velocity.
            [[fallthrough]];
        case Instrument::RiqJingle:
            synthesizer.noise(out, start, {0.02f, 0.36f * v, {0.001f, 0.04f, 0.0f, 0.03f}, FilterKind::HighPass, 6000.0f});
            synthesizer.bell(out, start, {3150.0f, 0.14f, 0.05f * v, 0.6f});
            break;
    }
}

std::vector<float> MusicScore::render(Synthesizer& synthesizer, float peak) const {
    const std::size_t loop = synthesizer.samplesFor(duration());
    // The 40 s background is thus mixed in a buffer of 43 s.
    std::vector<float> out(loop + synthesizer.samplesFor(wrapSeconds), 0.0f);
    for (const ScoreNote& note : written) play(synthesizer, out, note);
    synthesizer.highPass(out, 30.0f);
    // The reverb must come before the fold, so that its own tail wraps round into the loop's
    // beginning as well and the repeat has no gap.
    synthesizer.reverb(out, room);
    Synthesizer::foldTail(out, loop);
    // Brings every tune to the same level before the limiter, so the drive acts alike on thin and
    // full scores. The limiter changes the peak, so a second pass sets the one the caller asked
    // for.
    Synthesizer::normalize(out, 1.0f);
    Synthesizer::softLimit(out, musicDrive);
    Synthesizer::normalize(out, peak);
    return out;
}

}  // namespace game
