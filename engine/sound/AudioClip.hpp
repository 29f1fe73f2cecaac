// A sound as the game hands it to sources: a name and a length, and optionally the sound
// itself as mono float samples for the window's back end to play. Shared between sources.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // A clip known only by its length (headless runs, or a back end that finds it by name).
    AudioClip(std::string name, float durationSeconds);
    // A clip carrying its samples; its length follows from them.
    AudioClip(std::string name, std::vector<float> monoSamples, int sampleRate);

    const std::string& name() const { return clipName; }
    float duration() const { return seconds; }
    bool hasSamples() const { return !pcm.empty(); }
    const std::vector<float>& samples() const { return pcm; }
    int sampleRate() const { return rate; }

private:
    std::string clipName;
    std::vector<float> pcm;
    int rate = 0;
    float seconds = 0.0f;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
