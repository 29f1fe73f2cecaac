// Partials at whole-number ratios of a fundamental, so the drone loops without a click.
#include "app/demo/DemoSounds.hpp"

#include <cmath>
#include <memory>
#include <vector>

namespace app {

namespace {

constexpr int rate = 22050;
constexpr float twoPi = 6.28318530718f;

}  // namespace

engine::AudioClipRef demoChime() {
    std::vector<float> samples(static_cast<std::size_t>(rate * 0.35f));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        const float envelope = std::exp(-t * 12.0f);
        samples[i] = 0.3f * envelope * (std::sin(twoPi * 880.0f * t) + 0.4f * std::sin(twoPi * 1320.0f * t));
    }
    return std::make_shared<engine::AudioClip>("chime", std::move(samples), rate);
}

engine::AudioClipRef demoDrone() {
    // Two seconds of 110 Hz with its fifth and octave: whole periods of every partial.
    std::vector<float> samples(static_cast<std::size_t>(rate * 2));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        const float swell = 0.75f + 0.25f * std::sin(twoPi * 0.5f * t);
        samples[i] = 0.08f * swell * (std::sin(twoPi * 110.0f * t) + 0.5f * std::sin(twoPi * 165.0f * t) + 0.3f * std::sin(twoPi * 220.0f * t));
    }
    return std::make_shared<engine::AudioClip>("drone", std::move(samples), rate);
}

}  // namespace app
