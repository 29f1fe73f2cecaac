// Makes every synthesized sound of the game: oscillators, plucked strings (Karplus-Strong),
// breathy flutes, membranes, filtered noise, bells, echo and reverb on mono float samples.
// SoundEffects and MusicScore build on it; its noise is seeded, so a seed gives the same samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game {

enum class Waveform { Sine, Triangle, Saw, Square };
enum class FilterKind { LowPass, BandPass, HighPass };

// Linear rise over `attack`, then an exponential fall towards `sustain` (1/e after `decay`)
// while the note is held, then an exponential fall to silence (1/e after `release`).
struct Envelope {
    float attack = 0.005f;
    float decay = 0.25f;
    float sustain = 0.0f;
    float release = 0.05f;
};

struct Tone {
    Waveform wave = Waveform::Sine;
    float frequency = 440.0f;
    float endFrequency = 0.0f;  // reached at the end of `length` on an exponential glide; 0 keeps the pitch
    float length = 0.2f;        // seconds held before the release
    float amplitude = 0.5f;
    Envelope envelope;
    float vibratoRate = 0.0f;   // Hz
    float vibratoDepth = 0.0f;  // fraction of the frequency
};

struct Pluck {
    float frequency = 220.0f;
    float length = 1.0f;       // seconds the string rings before the player damps it
    float amplitude = 0.5f;
    float brightness = 0.5f;   // 0 dull to 1 bright: the strike and the string's losses
    float ringTime = 1.5f;     // seconds for the free string to fall by 60 dB
    float pickPosition = 0.15f;  // fraction of the string from the bridge where it is struck
};

// A flute voice: a few harmonics with delayed vibrato and a pitch scoop into the note, and
// band-passed breath noise that follows the note's envelope.
struct Breath {
    float frequency = 440.0f;
    float length = 1.0f;
    float amplitude = 0.4f;
    float attack = 0.06f;
    float release = 0.12f;
    float vibratoRate = 5.0f;
    float vibratoDepth = 0.006f;
    float breathiness = 0.25f;
};

// A struck membrane: a body tone that drops from `startFrequency` to `frequency`, one
// inharmonic mode above it, and a burst of band-passed noise for the strike.
struct Drum {
    float frequency = 80.0f;
    float startFrequency = 140.0f;
    float drop = 0.02f;        // seconds, 1/e of the pitch drop
    float decay = 0.25f;       // seconds, 1/e of the body
    float amplitude = 0.8f;
    float overtone = 0.2f;
    float noiseLevel = 0.2f;
    float noiseDecay = 0.01f;
    float noiseCutoff = 800.0f;
};

struct Noise {
    float length = 0.3f;
    float amplitude = 0.5f;
    Envelope envelope;
    FilterKind filter = FilterKind::BandPass;
    float cutoff = 1000.0f;
    float endCutoff = 0.0f;     // exponential sweep over `length`; 0 keeps the cutoff
    float resonance = 0.7f;     // the filter's Q
    float wobbleRate = 0.0f;    // Hz of a swing of the cutoff around its sweep
    float wobbleDepth = 0.0f;   // octaves of that swing
};

// Struck metal: inharmonic partials, the higher ones dying sooner.
struct Bell {
    float frequency = 1000.0f;
    float length = 0.5f;        // seconds for the fundamental to fall by 60 dB
    float amplitude = 0.4f;
    float brightness = 0.6f;    // weight of the upper partials
};

struct Reverb {
    float roomSize = 0.8f;      // feedback of the comb filters, below 1
    float damping = 0.4f;       // loss of highs in every reflection, 0 to 1
    float wet = 0.2f;
};

class Synthesizer {
public:
    Synthesizer(int sampleRate, std::uint32_t seed);

    int sampleRate() const { return rate; }
    std::size_t samplesFor(double seconds) const;

    // Each voice is added into `out` from `start` seconds on; what falls past its end is dropped.
    void tone(std::vector<float>& out, double start, const Tone& tone);
    void pluck(std::vector<float>& out, double start, const Pluck& pluck);
    void breath(std::vector<float>& out, double start, const Breath& breath);
    void drum(std::vector<float>& out, double start, const Drum& drum);
    void noise(std::vector<float>& out, double start, const Noise& noise);
    void bell(std::vector<float>& out, double start, const Bell& bell);

    void lowPass(std::vector<float>& buffer, float cutoff) const;
    void highPass(std::vector<float>& buffer, float cutoff) const;
    void echo(std::vector<float>& buffer, float delaySeconds, float feedback, float mix) const;
    void reverb(std::vector<float>& buffer, const Reverb& reverb) const;

    // Adds everything past `loopLength` onto the start and cuts it off, so that the sound
    // rings over the seam when it loops instead of stopping dead.
    static void foldTail(std::vector<float>& buffer, std::size_t loopLength);
    // Scales to the given peak; silence stays silence.
    static void normalize(std::vector<float>& buffer, float peak);
    static void fadeOut(std::vector<float>& buffer, std::size_t samples);
    // Rounds off peaks above about 1/drive (tanh), so that a few loud strokes do not set the
    // level of a whole mix; expects samples within [-1, 1] and keeps them there.
    static void softLimit(std::vector<float>& buffer, float drive);

private:
    float white();

    int rate;
    std::uint32_t state;
};

}  // namespace game
