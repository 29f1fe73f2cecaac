// The engine's sound model made audible: listens to the SoundSystem as its back end and plays
// each AudioSource on a mixing channel of its own (clips with samples are converted once and
// kept), following its starts, pauses, resumes, stops and volume, and the master volume.
#pragma once

#include "app/sound/Mixer.hpp"

#include "engine/sound/AudioClip.hpp"
#include "engine/sound/SoundBackEnd.hpp"
#include "engine/sound/SoundSystem.hpp"

#include <map>
#include <vector>

namespace app {

class SoundBridge : public engine::SoundBackEnd {
public:
    SoundBridge(engine::SoundSystem& system, Mixer& mixer);
    ~SoundBridge() override;
    SoundBridge(const SoundBridge&) = delete;
    SoundBridge& operator=(const SoundBridge&) = delete;

    void onSoundEvent(const engine::AudioSource& source, engine::SoundEvent event) override;
    void onMasterVolume(float volume) override;

    std::size_t channelsInUse() const { return channels.size(); }

private:
    struct LoadedClip {
        // Held so the address stays this clip's for as long as the id is kept.
        engine::AudioClipRef clip;
        int id = -1;
    };

    int clipId(const engine::AudioClipRef& clip);
    int channelFor(const engine::AudioSource& source);
    void release(const engine::AudioSource& source);

    engine::SoundSystem& system;
    Mixer& mixer;
    std::map<const engine::AudioSource*, int> channels;
    std::vector<int> freeChannels;
    std::map<const engine::AudioClip*, LoadedClip> clips;
};

}  // namespace app
