// Lengths below zero and sample rates that are not positive are treated as empty clips.
#include "engine/sound/AudioClip.hpp"

#include "engine/core/Log.hpp"

namespace engine {

AudioClip::AudioClip(std::string name, float durationSeconds)
    : clipName(std::move(name)), seconds(durationSeconds > 0.0f ? durationSeconds : 0.0f) {}

AudioClip::AudioClip(std::string name, std::vector<float> monoSamples, int sampleRate) : clipName(std::move(name)) {
    if (sampleRate <= 0) {
        Log::warning("sound clip \"" + clipName + "\" has no sample rate; it is silent");
        return;
    }
    pcm = std::move(monoSamples);
    rate = sampleRate;
    seconds = static_cast<float>(static_cast<double>(pcm.size()) / static_cast<double>(sampleRate));
}

}  // namespace engine
