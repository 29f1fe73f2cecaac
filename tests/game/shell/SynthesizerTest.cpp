/*
 * Tests the synthesizer's voices and its buffer operations on short buffers. Pitch is measured
 * from the rendered samples by autocorrelation, so tuning is judged by the sound itself and not by
 * the parameters passed in. The other tests check repeatability by seed, the bounds of the buffer,
 * and the exact results of folding, normalising, limiting and fading on small hand-made inputs.
 */
#include "game/shell/sound/Synthesizer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using game::Synthesizer;

constexpr int rate = 22050;

// Frequency from the lag of the strongest autocorrelation peak, refined between samples.
double pitchOf(const std::vector<float>& samples, std::size_t from, std::size_t count, double lowest, double highest) {
    const auto correlation = [&](std::size_t lag) {
        double sum = 0.0;
        for (std::size_t i = from; i < from + count; ++i) sum += static_cast<double>(samples[i]) * samples[i + lag];
        return sum;
    };
    const auto shortest = static_cast<std::size_t>(rate / highest);
    const auto longest = static_cast<std::size_t>(rate / lowest);
    std::size_t best = shortest;
    for (std::size_t lag = shortest; lag <= longest; ++lag)
        if (correlation(lag) > correlation(best)) best = lag;
    const double left = correlation(best - 1), middle = correlation(best), right = correlation(best + 1);
    // Puts a parabola through the three values and takes its top. With 0.8, 1.0 and 0.9 the offset
    // is 0.5 * -0.1 / -0.3, about 0.17 towards the larger neighbour. Whole lags are too coarse:
    // 1174.66 Hz has a period of 18.77 samples, and lag 19 would read 1.2 percent low.
    const double offset = 0.5 * (left - right) / (left - 2.0 * middle + right);
    return rate / (static_cast<double>(best) + offset);
}

TEST(SynthesizerPitch, VoicesSoundAtTheirFrequency) {
    struct Case {
        const char* voice;
        double hertz;
    };
    const Case cases[] = {{"pluck", 146.83}, {"pluck", 587.33}, {"pluck", 1174.66}, {"breath", 440.0},
                          {"tone", 293.66}, {"drum", 420.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.voice) + " " + std::to_string(c.hertz));
        // A new synthesizer with the same seed for each case keeps the result independent of the
        // cases before it.
        Synthesizer synth(rate, 7);
        std::vector<float> out(rate, 0.0f);
        const auto f = static_cast<float>(c.hertz);
        const std::string voice = c.voice;
        if (voice == "pluck") synth.pluck(out, 0.0, {f, 1.0f, 0.5f, 0.6f, 1.5f, 0.13f});
        if (voice == "breath") synth.breath(out, 0.0, {f, 1.0f, 0.4f, 0.05f, 0.1f, 5.0f, 0.0f, 0.0f});
        if (voice == "tone") synth.tone(out, 0.0, {game::Waveform::Saw, f, 0.0f, 0.8f, 0.5f, {0.01f, 1.0f, 1.0f, 0.05f}});
        if (voice == "drum") synth.drum(out, 0.0, {f, f, 0.001f, 0.3f, 0.8f, 0.0f, 0.0f, 0.01f, 1000.0f});
        // A quarter of a cent is far finer than the ear; a mistuned string is off by whole cents.
        EXPECT_NEAR(pitchOf(out, 2000, 2000, c.hertz / 1.5, c.hertz * 1.5) / c.hertz, 1.0, 0.003);
    }
}

TEST(SynthesizerVoices, AreSeededAndStayInsideTheBuffer) {
    const auto render = [](std::uint32_t seed) {
        Synthesizer synth(rate, seed);
        std::vector<float> out(rate / 2, 0.0f);
        synth.noise(out, 0.1, {0.2f, 0.5f, {}, game::FilterKind::BandPass, 500.0f, 4000.0f, 2.0f, 6.0f, 0.5f});
        // Starts 0.05 s before the end of the half-second buffer; the size check below shows that
        // the buffer does not grow for it.
        synth.pluck(out, 0.45, {220.0f, 1.0f, 0.5f, 0.5f, 1.0f, 0.1f});  // rings past the end: cut off
        synth.bell(out, 0.3, {1500.0f, 0.5f, 0.4f, 0.8f});
        synth.reverb(out, {});
        return out;
    };
    const std::vector<float> first = render(11);
    EXPECT_EQ(first, render(11));
    EXPECT_NE(first, render(12));
    EXPECT_EQ(first.size(), static_cast<std::size_t>(rate / 2));
    EXPECT_EQ(std::count(first.begin(), first.begin() + rate / 10, 0.0f), rate / 10);  // silent before the first voice
}

TEST(SynthesizerBuffers, FoldingNormalisingAndFading) {
    std::vector<float> ring{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    Synthesizer::foldTail(ring, 4);
    // The two samples beyond length 4 are added to the start, 1 + 5 and 2 + 6, and the buffer
    // shrinks to 4. This lets the tail of a loop ring on into its beginning.
    EXPECT_EQ(ring, (std::vector<float>{6.0f, 8.0f, 3.0f, 4.0f}));

    std::vector<float> quiet{0.1f, -0.2f, 0.05f};
    Synthesizer::normalize(quiet, 0.8f);
    // The peak is taken by magnitude: 0.2 becomes 0.8, a gain of 4 that also lifts 0.1 to 0.4 and
    // keeps the signs.
    EXPECT_FLOAT_EQ(quiet[1], -0.8f);
    EXPECT_FLOAT_EQ(quiet[0], 0.4f);
    std::vector<float> silence(8, 0.0f);
    Synthesizer::normalize(silence, 0.8f);
    // Silence has a peak of zero, and dividing by it would fill the buffer with NaN, which this
    // comparison would reject.
    EXPECT_EQ(silence, std::vector<float>(8, 0.0f));

    std::vector<float> ramp;
    for (int i = -10; i <= 10; ++i) ramp.push_back(0.1f * static_cast<float>(i));
    std::vector<float> limited = ramp;
    Synthesizer::softLimit(limited, 1.8f);
    EXPECT_FLOAT_EQ(limited.front(), -1.0f);
    EXPECT_FLOAT_EQ(limited.back(), 1.0f);
    EXPECT_FLOAT_EQ(limited[10], 0.0f);
    // Strictly rising output means that no two steps of the ramp are flattened to one value, as
    // hard clipping would do.
    for (std::size_t i = 1; i < limited.size(); ++i) EXPECT_GT(limited[i], limited[i - 1]);
    EXPECT_GT(limited[12], ramp[12]);  // quiet passages come up against the peaks

    std::vector<float> loud(10, 1.0f);
    Synthesizer::fadeOut(loud, 4);
    // The fade covers the last 4 of 10 samples, so index 5 is the last one left at full level and
    // index 9 reaches zero.
    EXPECT_FLOAT_EQ(loud[5], 1.0f);
    EXPECT_LT(loud[7], loud[6]);
    EXPECT_FLOAT_EQ(loud[9], 0.0f);
}

}  // namespace
