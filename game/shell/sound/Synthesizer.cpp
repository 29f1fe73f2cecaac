// The voices run per sample with recurrences (envelopes, sine table, filter states) rather
// than a transcendental call per sample, so that all of the game's clips render in a blink.
#include "game/shell/sound/Synthesizer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace game {

namespace {

// Draws voices into a caller's buffer and processes finished buffers. A voice turns its start and
// length into sample indices, runs its own oscillator, envelope or filter state sample by sample,
// and adds the result to what the buffer holds, stopping at its end. The noise generator's state
// is shared between the voices that use it, so reordering or adding such calls changes the samples
// of later ones. Filters, echo and reverb work in place after the voices; folding, fading and
// scaling finish the buffer.
constexpr double twoPi = 2.0 * std::numbers::pi;
constexpr int sineTableSize = 4096;

// Filled on first use. The extra entry repeats the end of the cycle, so interpolating from the
// last interval can read index + 1 without wrapping.
const std::array<float, sineTableSize + 1>& sineTable() {
    static const auto table = [] {
        std::array<float, sineTableSize + 1> values{};
        for (int i = 0; i <= sineTableSize; ++i) values[i] = static_cast<float>(std::sin(twoPi * i / sineTableSize));
        return values;
    }();
    return table;
}

// `phase` in cycles; only its fractional part counts. Truncation instead of std::floor, which
// is a library call on plain x86-64 and would dominate every voice.
float sine(double phase) {
    double cycles = phase - static_cast<double>(static_cast<long long>(phase));
    // Truncation goes towards zero, so a negative phase leaves a negative fraction: -0.25 becomes
    // 0.75.
    if (cycles < 0.0) cycles += 1.0;
    const double position = cycles * sineTableSize;
    const int index = static_cast<int>(position);
    const float fraction = static_cast<float>(position - index);
    const auto& table = sineTable();
    return table[index] + (table[index + 1] - table[index]) * fraction;
}

// Smooths the step of a saw or square at its discontinuity (polyBLEP), keeping aliasing low.
double polyBlep(double phase, double increment) {
    // Within one sample after the wrap. At phase 0 this gives -1, which brings a square's +1 to 0,
    // the middle of its step.
    if (phase < increment) {
        const double t = phase / increment;
        return t + t - t * t - 1.0;
    }
    // Within one sample before the wrap, the mirror image: the correction rises from 0 towards +1.
    // Elsewhere in the cycle it is 0.
    if (phase > 1.0 - increment) {
        const double t = (phase - 1.0) / increment;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Linear attack, exponential approach to the sustain level, then exponential release once the held
// time is over. It counts its own samples, so next() must be called exactly once per output
// sample.
class EnvelopeRun {
public:
    // Attack, decay and release are raised to at least one sample, so a zero time cannot divide by
    // zero. A factor of exp(-1/samples) leaves about 37% of the distance after the given time.
    EnvelopeRun(const Envelope& shape, double held, int rate)
        : attackSamples(std::max(1.0, static_cast<double>(shape.attack) * rate)),
          heldSamples(held * rate),
          sustain(shape.sustain),
          decayFactor(std::exp(-1.0 / std::max(1.0, static_cast<double>(shape.decay) * rate))),
          releaseFactor(std::exp(-1.0 / std::max(1.0, static_cast<double>(shape.release) * rate))) {}

    // Samples until the release has fallen below -70 dB.
    static double tail(const Envelope& shape) { return 8.0 * shape.release; }

    float next() {
        const double n = count++;
        // Tested before the attack, so a note shorter than its attack releases from the level it
        // has reached: held for 50 samples of a 100-sample attack, it falls from 0.5.
        if (n >= heldSamples) {
            level *= releaseFactor;
        } else if (n < attackSamples) {
            level = (n + 1.0) / attackSamples;
            // Follows the attack so that the decay starts from the level the attack ended on.
            peak = level;
        } else {
            peak = sustain + (peak - sustain) * decayFactor;
            level = peak;
        }
        return static_cast<float>(level);
    }

private:
    double attackSamples;
    double heldSamples;
    double sustain;
    double decayFactor;
    double releaseFactor;
    double level = 0.0;
    double peak = 0.0;
    double count = 0.0;
};

// Topology-preserving state-variable filter; stable under fast cutoff changes.
class StateVariableFilter {
public:
    // Resonance sets the damping inversely; the floor of 0.1 limits k to 10 and avoids a division
    // by zero.
    StateVariableFilter(FilterKind kind, float resonance) : kind(kind), k(1.0 / std::max(0.1f, resonance)) {}

    // Must be called before the first process(), as the coefficients start at zero and would give
    // silence. It leaves the filter's memory alone, so the cutoff can move while a voice sounds.
    void setCutoff(double hz, int rate) {
        // The tangent grows without bound towards half the sample rate, so the cutoff stops at
        // 0.45 of the rate: 9922.5 Hz at 22050.
        const double limited = std::clamp(hz, 20.0, 0.45 * rate);
        const double g = std::tan(std::numbers::pi * limited / rate);
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }

    float process(float input) {
        const double v3 = input - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        // Trapezoidal integrator update. It needs v1 and v2 from the old states, so both are
        // computed first.
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        switch (kind) {
            case FilterKind::LowPass: return static_cast<float>(v2);
            // Scaled by k so that the gain at the cutoff is 1 whatever the resonance.
            case FilterKind::BandPass: return static_cast<float>(k * v1);
            case FilterKind::HighPass: return static_cast<float>(input - k * v1 - v2);
        }
        return 0.0f;
    }

private:
    FilterKind kind;
    double k;
    double a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double ic1 = 0.0, ic2 = 0.0;
};

}  // namespace

// A xorshift generator started at zero stays at zero, so a zero seed is replaced.
Synthesizer::Synthesizer(int sampleRate, std::uint32_t seed) : rate(sampleRate), state(seed != 0 ? seed : 0x9e3779b9u) {}

// Rounds to the nearest sample. Times at or below zero give 0, so a negative value is never
// converted to an unsigned count.
std::size_t Synthesizer::samplesFor(double seconds) const {
    return seconds <= 0.0 ? 0 : static_cast<std::size_t>(std::lround(seconds * rate));
}

float Synthesizer::white() {
    // Xorshift with a 32-bit state. Dividing by 2^31 and subtracting 1 maps it to the range from
    // -1 to 1; a state of 2^31 gives 0.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(static_cast<double>(state) / 2147483648.0 - 1.0);
}

void Synthesizer::tone(std::vector<float>& out, double start, const Tone& t) {
    const std::size_t first = samplesFor(start);
    // The length is the held time; the release rings on after it. If the start lies past the
    // buffer's end, `last` is not above `first` and the loop draws nothing, as in the other
    // voices.
    const std::size_t count = samplesFor(t.length + EnvelopeRun::tail(t.envelope));
    const std::size_t last = std::min(out.size(), first + count);
    EnvelopeRun envelope(t.envelope, t.length, rate);
    const double glideSamples = std::max(1.0, static_cast<double>(t.length) * rate);
    // A constant ratio per sample makes the glide even in musical intervals: from 196 to 784 Hz it
    // passes 392 Hz halfway. An end frequency of 0 keeps the pitch.
    const double glidePerSample = t.endFrequency > 0.0f
        ? std::pow(static_cast<double>(t.endFrequency) / t.frequency, 1.0 / glideSamples) : 1.0;
    double frequency = t.frequency;
    double phase = 0.0;
    double vibratoPhase = 0.0;
    float integrated = 0.0f;
    for (std::size_t i = first, n = 0; i < last; ++i, ++n) {
        const double vibrato = 1.0 + t.vibratoDepth * sine(vibratoPhase);
        // Kept below half a cycle per sample, the highest pitch the rate can carry. It also lets a
        // single subtraction wrap the phase.
        const double increment = std::min(0.45, frequency * vibrato / rate);
        double value = 0.0;
        switch (t.wave) {
            case Waveform::Sine: value = sine(phase); break;
            case Waveform::Triangle: {
                // A leaky integral of a band-limited square is a triangle with little aliasing.
                const double square = (phase < 0.5 ? 1.0 : -1.0) + polyBlep(phase, increment)
                    - polyBlep(std::fmod(phase + 0.5, 1.0), increment);
                // The factor 4 * increment makes the swing independent of pitch: at 0.01 cycles
                // per sample, half a cycle is 50 steps of 0.04, from -1 to 1. The 0.999 leak stops
                // an offset from building up.
                integrated = static_cast<float>(0.999 * integrated + 4.0 * increment * square);
                value = integrated;
                break;
            }
            // The saw falls at the wrap, so the correction is subtracted where the square's rising
            // edge adds it.
            case Waveform::Saw: value = 2.0 * phase - 1.0 - polyBlep(phase, increment); break;
            case Waveform::Square:
                // A square has two edges: the rising one at phase 0, and the falling one at 0.5,
                // found by shifting the phase half a cycle.
                value = (phase < 0.5 ? 1.0 : -1.0) + polyBlep(phase, increment)
                    - polyBlep(std::fmod(phase + 0.5, 1.0), increment);
                break;
        }
        out[i] += static_cast<float>(value) * t.amplitude * envelope.next();
        phase += increment;
        if (phase >= 1.0) phase -= 1.0;
        vibratoPhase += static_cast<double>(t.vibratoRate) / rate;
        // Stops with the held time, so the release rings at the end frequency instead of gliding
        // on.
        if (static_cast<double>(n) < glideSamples) frequency *= glidePerSample;
    }
}

// Karplus-Strong string: a burst of noise fills a delay line about one period long and goes round
// it, losing treble and level on each pass. The line is prepared first (noise, pick position,
// offset removed), then played.
void Synthesizer::pluck(std::vector<float>& out, double start, const Pluck& p) {
    // The floor of 20 Hz bounds the length of the delay line.
    const double period = static_cast<double>(rate) / std::max(20.0f, p.frequency);
    // The loop's one-zero low-pass delays by `damp` samples; a first-order all-pass supplies
    // the fraction of a sample that keeps the string in tune.
    const double damp = std::clamp(0.5 - 0.45 * p.brightness, 0.05, 0.5);
    // Subtracting 0.1 before rounding down leaves the all-pass a fraction between 0.1 and 1.1,
    // away from 0, where its coefficient would reach 1. For 440 Hz at 22050 and brightness 0.9,
    // the period is 50.11, damp 0.095, length 49 and fraction about 1.02.
    const int length = std::max(2, static_cast<int>(std::floor(period - damp - 0.1)));
    const double fraction = period - damp - length;
    const double allPass = (1.0 - fraction) / (1.0 + fraction);
    // One pass takes one period, so after ringTime seconds the level is down to 0.001, or -60 dB.
    // At 587 Hz with a one-second ring the gain is about 0.988 per pass.
    const double loopGain = std::pow(0.001, 1.0 / (std::max(0.05f, p.ringTime) * p.frequency));

    std::vector<float> line(static_cast<std::size_t>(length));
    // Full brightness gives 1 and leaves the noise as drawn; zero gives 0.15, a much duller burst.
    const float smoothing = 0.15f + 0.85f * std::clamp(p.brightness, 0.0f, 1.0f);
    float smoothed = 0.0f;
    for (float& sample : line) {
        smoothed += smoothing * (white() - smoothed);
        sample = smoothed;
    }
    // Striking at a point along the string cancels the harmonics that have a node there.
    const int pick = std::clamp(static_cast<int>(std::lround(p.pickPosition * length)), 1, length - 1);
    // A second buffer, because each sample needs the unchanged value from another place in the
    // line. The pick offset stays within 1 and length - 1, since 0 or the full length would
    // subtract the line from itself and leave silence.
    std::vector<float> struck(line.size());
    for (int i = 0; i < length; ++i) struck[i] = line[i] - line[(i + length - pick) % length];
    // The loop's filters pass a constant offset unchanged, so it would fade only by the loop gain
    // and push the whole note off centre.
    float mean = 0.0f;
    for (const float sample : struck) mean += sample;
    mean /= static_cast<float>(length);
    for (int i = 0; i < length; ++i) line[i] = struck[i] - mean;

    const std::size_t first = samplesFor(start);
    const std::size_t held = samplesFor(p.length);
    // The extra 80 ms is eight time constants of the 10 ms mute, enough for the string to fade out
    // before the loop stops.
    const std::size_t count = held + samplesFor(0.08);
    const std::size_t last = std::min(out.size(), first + count);
    const double muteFactor = std::exp(-1.0 / (0.01 * rate));
    // The plectrum takes a moment to let go of the string; a hard start would click.
    const double attackSamples = 0.0015 * rate;
    double mute = 1.0;
    double previous = 0.0;
    double allPassIn = 0.0;
    double allPassOut = 0.0;
    std::size_t index = 0;
    for (std::size_t i = first, n = 0; i < last; ++i, ++n) {
        // The oldest sample is heard, then filtered and written back to the same slot, to be heard
        // again one pass later.
        const double current = line[index];
        const double lowPassed = (1.0 - damp) * current + damp * previous;
        previous = current;
        // First-order all-pass: it shifts the timing by a part of a sample without changing the
        // level, using its own last input and output.
        const double tuned = allPass * lowPassed + allPassIn - allPass * allPassOut;
        allPassIn = lowPassed;
        allPassOut = tuned;
        line[index] = static_cast<float>(loopGain * tuned);
        if (++index == line.size()) index = 0;
        if (n >= held) mute *= muteFactor;
        const double attack = n < attackSamples ? (n + 1.0) / attackSamples : 1.0;
        // Mute and attack shape only what is heard; the string in the line keeps ringing
        // unaffected.
        out[i] += static_cast<float>(current * mute * attack) * p.amplitude;
    }
}

void Synthesizer::breath(std::vector<float>& out, double start, const Breath& b) {
    // With a sustain of 1 the decay has nothing to do, so only attack and release shape the note.
    const Envelope shape{b.attack, 1.0f, 1.0f, b.release};
    const std::size_t first = samplesFor(start);
    const std::size_t count = samplesFor(b.length + EnvelopeRun::tail(shape));
    const std::size_t last = std::min(out.size(), first + count);
    EnvelopeRun envelope(shape, b.length, rate);
    StateVariableFilter air(FilterKind::BandPass, 1.8f);
    // Centred an octave above the note.
    air.setCutoff(2.0 * b.frequency, rate);
    // A second, low-pass stage keeps the hiss near the note instead of across the spectrum.
    StateVariableFilter soften(FilterKind::LowPass, 0.7f);
    soften.setCutoff(4.0 * b.frequency, rate);
    // Vibrato, scoop and chiff move slowly: they are updated every few samples only.
    constexpr int controlStep = 8;
    // Both rates are scaled to the eight-sample control step: the scoop fades with a 50 ms time
    // constant and the vibrato takes 350 ms to reach full depth. Changing controlStep keeps these
    // times.
    const double scoopFactor = std::exp(-static_cast<double>(controlStep) / (0.05 * rate));
    const double vibratoOnset = controlStep / (0.35 * rate);
    // The note starts 2% flat, about a third of a semitone, and slides up to pitch.
    double scoop = -0.02;
    double vibratoAmount = 0.0;
    double phase = 0.0;
    double vibratoPhase = 0.0;
    double increment = 0.0;
    float chiff = 3.0f;
    for (std::size_t i = first, n = 0; i < last; ++i, ++n) {
        if (n % controlStep == 0) {
            const double wobble = b.vibratoDepth * vibratoAmount * sine(vibratoPhase);
            increment = b.frequency * (1.0 + scoop + wobble) / rate;
            vibratoPhase += static_cast<double>(b.vibratoRate) * controlStep / rate;
            vibratoAmount = std::min(1.0, vibratoAmount + vibratoOnset);
            scoop *= scoopFactor;
            // The breath is loudest while the note speaks and settles under the tone.
            chiff = 1.0f + 2.0f * static_cast<float>(std::max(0.0, 1.0 - vibratoAmount * 4.0));
        }
        phase += increment;
        if (phase >= 1.0) phase -= 1.0;
        const float level = envelope.next();
        const float s1 = sine(phase);
        const float c1 = sine(phase + 0.25);
        // Second and third harmonics from the double- and triple-angle formulas, so two table
        // reads give three partials.
        const float body = s1 + 0.22f * (2.0f * s1 * c1) + 0.1f * s1 * (3.0f - 4.0f * s1 * s1);
        const float breathNoise = soften.process(air.process(white())) * b.breathiness * chiff;
        // A breathier note gives up part of its tone, down to half at a breathiness of 1.
        out[i] += (body * (1.0f - 0.5f * b.breathiness) + breathNoise * 2.5f) * level * b.amplitude;
    }
}

void Synthesizer::drum(std::vector<float>& out, double start, const Drum& d) {
    const std::size_t first = samplesFor(start);
    // Seven time constants leave less than 0.1% of the level. The longer of body and strike
    // decides, so neither is cut short.
    const std::size_t count = samplesFor(7.0 * std::max(d.decay, d.noiseDecay));
    const std::size_t last = std::min(out.size(), first + count);
    StateVariableFilter strike(FilterKind::BandPass, 0.9f);
    strike.setCutoff(d.noiseCutoff, rate);
    const double dropFactor = std::exp(-1.0 / std::max(1.0, static_cast<double>(d.drop) * rate));
    const double bodyFactor = std::exp(-1.0 / std::max(1.0, static_cast<double>(d.decay) * rate));
    // The overtone dies twice as fast as the body, so the hit starts bright and ends on the low
    // tone.
    const double modeFactor = std::exp(-1.0 / std::max(1.0, 0.5 * d.decay * rate));
    const double noiseFactor = std::exp(-1.0 / std::max(1.0, static_cast<double>(d.noiseDecay) * rate));
    const double attackSamples = 0.001 * rate;
    const std::size_t noiseSamples = samplesFor(7.0 * d.noiseDecay);
    // Offset above the resting pitch, shrinking exponentially. From 110 to 55 Hz with a 20 ms drop
    // it starts at 55 and is about 20 after 20 ms, a pitch near 75 Hz.
    double bend = d.startFrequency - d.frequency;
    double body = 1.0, mode = 1.0, noiseLevel = d.noiseLevel;
    double phase = 0.0, modePhase = 0.0;
    for (std::size_t i = first, n = 0; i < last; ++i, ++n) {
        const double frequency = d.frequency + bend;
        // The phases are left to grow, since sine() uses their fractional part only.
        phase += frequency / rate;
        modePhase += 1.59 * frequency / rate;
        double value = sine(phase) * body + d.overtone * sine(modePhase) * mode;
        // Stops drawing noise once the strike has faded. This limit also decides how far the
        // shared generator advances, and so the noise of later voices.
        if (n < noiseSamples) {
            value += strike.process(white()) * noiseLevel;
            noiseLevel *= noiseFactor;
        }
        // A 1 ms ramp, as the strike noise would otherwise begin at full level and click.
        if (n < attackSamples) value *= (n + 1.0) / attackSamples;
        out[i] += static_cast<float>(value) * d.amplitude;
        bend *= dropFactor;
        body *= bodyFactor;
        mode *= modeFactor;
    }
}

void Synthesizer::noise(std::vector<float>& out, double start, const Noise& s) {
    const std::size_t first = samplesFor(start);
    const std::size_t count = samplesFor(s.length + EnvelopeRun::tail(s.envelope));
    const std::size_t last = std::min(out.size(), first + count);
    EnvelopeRun envelope(s.envelope, s.length, rate);
    StateVariableFilter filter(s.filter, s.resonance);
    const double lengthSamples = std::max(1.0, static_cast<double>(s.length) * rate);
    // The sweep is in octaves, so it rises evenly to the ear: from 600 to 2400 Hz it is 2, and
    // halfway the cutoff is 1200 Hz. An end cutoff of 0 means no sweep.
    const double sweep = s.endCutoff > 0.0f ? std::log2(static_cast<double>(s.endCutoff) / s.cutoff) : 0.0;
    constexpr std::size_t controlStep = 16;
    for (std::size_t i = first, n = 0; i < last; ++i, ++n) {
        // The tangent and the power are costly, so the cutoff moves every 16 samples. The first
        // sample counts too, which sets the filter before its first use.
        if (n % controlStep == 0) {
            // Held at 1 after the length, so the release keeps the end cutoff.
            const double progress = std::min(1.0, n / lengthSamples);
            const double wobble = s.wobbleDepth * sine(static_cast<double>(s.wobbleRate) * n / rate);
            filter.setCutoff(s.cutoff * std::exp2(sweep * progress + wobble), rate);
        }
        out[i] += filter.process(white()) * s.amplitude * envelope.next();
    }
}

void Synthesizer::bell(std::vector<float>& out, double start, const Bell& b) {
    struct Partial {
        float ratio, level, life;
    };
    // Ratio to the base pitch, level, and share of the bell's length. The ratios above 2 are not
    // whole numbers, which gives the metallic sound, and higher partials die sooner.
    static constexpr std::array<Partial, 6> partials{{
        {1.0f, 1.0f, 1.0f}, {2.0f, 0.45f, 0.6f}, {2.76f, 0.6f, 0.45f},
        {4.07f, 0.3f, 0.3f}, {5.4f, 0.35f, 0.22f}, {8.93f, 0.2f, 0.12f},
    }};
    const std::size_t first = samplesFor(start);
    const double attackSamples = 0.0015 * rate;
    for (std::size_t p = 0; p < partials.size(); ++p) {
        const Partial& partial = partials[p];
        const double frequency = b.frequency * partial.ratio;
        // Left out rather than lowered: a partial moved down to fit would be out of tune, and
        // above half the rate it would fold back as a false pitch.
        if (frequency > 0.45 * rate) continue;
        const double level = partial.level * (p == 0 ? 1.0 : b.brightness);
        const double life = std::max(0.01, static_cast<double>(b.length) * partial.life);
        // Falls to 0.001 at the end of the partial's life, where its loop stops.
        const double factor = std::pow(0.001, 1.0 / (life * rate));
        const std::size_t last = std::min(out.size(), first + samplesFor(life));
        // The sine advances as a rotation, exact and cheap for a fixed pitch.
        const double step = twoPi * frequency / rate;
        const double c = std::cos(step), s = std::sin(step);
        // The rotation starts at angle 0, so y, the sine, begins at zero.
        double x = 1.0, y = 0.0, amplitude = level * b.amplitude;
        for (std::size_t i = first, n = 0; i < last; ++i, ++n) {
            const double attack = std::min(1.0, (n + 1.0) / attackSamples);
            out[i] += static_cast<float>(y * amplitude * attack);
            // Held aside because the next line still needs the old x.
            const double nx = x * c - y * s;
            y = x * s + y * c;
            x = nx;
            amplitude *= factor;
        }
    }
}

// One-pole filter: each sample moves the state a fixed part of the way to the input, about half at
// 2500 Hz and a rate of 22050. It works in place, starting from silence.
void Synthesizer::lowPass(std::vector<float>& buffer, float cutoff) const {
    const float a = 1.0f - static_cast<float>(std::exp(-twoPi * cutoff / rate));
    float state = 0.0f;
    for (float& sample : buffer) {
        state += a * (sample - state);
        sample = state;
    }
}

// Subtracts the same one-pole low-pass from the signal, leaving what changes faster than the
// cutoff.
void Synthesizer::highPass(std::vector<float>& buffer, float cutoff) const {
    const float a = 1.0f - static_cast<float>(std::exp(-twoPi * cutoff / rate));
    float state = 0.0f;
    for (float& sample : buffer) {
        state += a * (sample - state);
        sample -= state;
    }
}

void Synthesizer::echo(std::vector<float>& buffer, float delaySeconds, float feedback, float mix) const {
    // At least one sample, so each repeat reads a slot already filled.
    const std::size_t delay = std::max<std::size_t>(1, samplesFor(delaySeconds));
    std::vector<float> repeats(buffer.size(), 0.0f);
    // Repeats are gathered apart from the dry sound, so the feedback acts on them alone. With
    // feedback 0.35 and mix 0.4 they come at 0.4, 0.14 and 0.049. The buffer keeps its length, so
    // repeats past its end are lost.
    for (std::size_t i = delay; i < buffer.size(); ++i) repeats[i] = buffer[i - delay] + feedback * repeats[i - delay];
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] += mix * repeats[i];
}

void Synthesizer::reverb(std::vector<float>& buffer, const Reverb& r) const {
    // Freeverb's mutually prime delay lengths, measured at 44.1 kHz: six damped combs in
    // parallel, then three all-passes in series. The combs are independent, so they advance
    // side by side in one pass, each state held locally where the compiler can keep it.
    static constexpr std::array<int, 6> combLengths{1116, 1188, 1277, 1356, 1422, 1491};
    static constexpr std::array<int, 3> allPassLengths{556, 441, 341};
    // Keeps the delays equal in time at other rates: 1116 samples become 558 at 22050, plus one so
    // that no line is empty.
    const double scale = rate / 44100.0;
    std::array<std::vector<float>, combLengths.size()> combs;
    std::array<std::size_t, combLengths.size()> combAt{};
    std::array<float, combLengths.size()> absorbed{};
    for (std::size_t c = 0; c < combs.size(); ++c) combs[c].assign(static_cast<std::size_t>(combLengths[c] * scale) + 1, 0.0f);
    std::array<std::vector<float>, allPassLengths.size()> allPasses;
    std::array<std::size_t, allPassLengths.size()> allPassAt{};
    for (std::size_t a = 0; a < allPasses.size(); ++a)
        allPasses[a].assign(static_cast<std::size_t>(allPassLengths[a] * scale) + 1, 0.0f);
    // Turns the input down before the combs, since their feedback builds up a steady signal and
    // six of them are summed.
    constexpr float gain = 0.015f;
    // Used directly as the combs' gain per pass, so it must stay below 1 for the ring to die away.
    const float feedback = r.roomSize;
    const float damping = r.damping;
    const float level = r.wet * 3.0f;
    for (float& sample : buffer) {
        const float input = sample * gain;
        float wet = 0.0f;
        for (std::size_t c = 0; c < combs.size(); ++c) {
            float& slot = combs[c][combAt[c]];
            const float out = slot;
            // A low-pass inside the feedback path: each pass loses more treble than bass, and more
            // so with higher damping.
            absorbed[c] = out * (1.0f - damping) + absorbed[c] * damping;
            slot = input + absorbed[c] * feedback;
            combAt[c] = combAt[c] + 1 == combs[c].size() ? 0 : combAt[c] + 1;
            wet += out;
        }
        for (std::size_t a = 0; a < allPasses.size(); ++a) {
            float& slot = allPasses[a][allPassAt[a]];
            const float delayed = slot;
            // Stores the incoming value before the next line replaces it with the all-pass output.
            slot = wet + delayed * 0.5f;
            wet = delayed - wet;
            allPassAt[a] = allPassAt[a] + 1 == allPasses[a].size() ? 0 : allPassAt[a] + 1;
        }
        sample += wet * level;
    }
}

void Synthesizer::foldTail(std::vector<float>& buffer, std::size_t loopLength) {
    // A buffer with no tail is only padded with silence to the loop length. A loop length of 0
    // empties it and never reaches the modulo below.
    if (loopLength == 0 || buffer.size() <= loopLength) {
        buffer.resize(loopLength, 0.0f);
        return;
    }
    // The modulo wraps a tail longer than the loop as often as needed: with a loop of 22050,
    // sample 44100 lands on 0.
    for (std::size_t i = loopLength; i < buffer.size(); ++i) buffer[i % loopLength] += buffer[i];
    buffer.resize(loopLength);
}

void Synthesizer::normalize(std::vector<float>& buffer, float peak) {
    float loudest = 0.0f;
    for (const float sample : buffer) loudest = std::max(loudest, std::fabs(sample));
    // Silence stays as it is; the gain would otherwise divide by zero or blow up rounding noise.
    if (loudest <= 1e-9f) return;
    const float gain = peak / loudest;
    for (float& sample : buffer) sample *= gain;
}

void Synthesizer::fadeOut(std::vector<float>& buffer, std::size_t samples) {
    const std::size_t length = std::min(samples, buffer.size());
    const std::size_t begin = buffer.size() - length;
    // The last sample becomes exactly 0: a fade of four samples scales them by 0.75, 0.5, 0.25 and
    // 0. A fade longer than the buffer covers all of it.
    for (std::size_t i = 0; i < length; ++i)
        buffer[begin + i] *= static_cast<float>(length - i - 1) / static_cast<float>(std::max<std::size_t>(1, length));
}

void Synthesizer::softLimit(std::vector<float>& buffer, float drive) {
    // A Pade form of tanh: within 2% of it, monotonic and exactly 1 at 3, and far cheaper.
    const auto curve = [](float x) {
        // Beyond 3 the fraction would climb past 1 again, so the input is held there.
        const float limited = std::clamp(x, -3.0f, 3.0f);
        return limited * (27.0f + limited * limited) / (27.0f + 9.0f * limited * limited);
    };
    const float amount = std::clamp(drive, 0.1f, 3.0f);
    // Undoes the gain at full scale: an input of 1 comes out as 1, while quieter samples are
    // raised relative to it, more so with a higher drive.
    const float scale = 1.0f / curve(amount);
    for (float& sample : buffer) sample = curve(amount * sample) * scale;
}

}  // namespace game
