// The master volume is the mixer's, so each channel plays at its source's own volume: the
// effective volume would count the master twice.
#include "app/sound/SoundBridge.hpp"

#include "engine/core/Log.hpp"
#include "engine/sound/AudioSource.hpp"

namespace app {

// Registers this object as the system's back end, so it has to stay at one address; both the
// system and the mixer are held by reference and must outlive it.
SoundBridge::SoundBridge(engine::SoundSystem& system, Mixer& mixer) : system(system), mixer(mixer) { system.setBackEnd(this); }

// Detaches first, so the system is not left pointing at a destroyed back end.
SoundBridge::~SoundBridge() { system.setBackEnd(nullptr); }

// Expects a non-null clip, which the Started case checks beforehand. Failures are cached too: a
// clip without playable samples keeps the id -1, so it is neither converted nor logged again.
int SoundBridge::clipId(const engine::AudioClipRef& clip) {
    const auto found = clips.find(clip.get());
    if (found != clips.end()) return found->second.id;
    int id = -1;
    if (clip->hasSamples()) id = mixer.loadClip(clip->samples(), clip->sampleRate());
    if (id < 0) engine::Log::debug("sound: clip \"" + clip->name() + "\" has no playable samples");
    clips.emplace(clip.get(), LoadedClip{clip, id});
    return id;
}

// Reuses the most recently released channel before asking the mixer for another, so the mixer
// grows only to the largest number of sources that held channels at once.
int SoundBridge::channelFor(const engine::AudioSource& source) {
    const auto found = channels.find(&source);
    if (found != channels.end()) return found->second;
    int channel = -1;
    if (!freeChannels.empty()) {
        channel = freeChannels.back();
        freeChannels.pop_back();
    } else {
        channel = mixer.newChannel();
    }
    channels.emplace(&source, channel);
    return channel;
}

void SoundBridge::release(const engine::AudioSource& source) {
    const auto found = channels.find(&source);
    if (found == channels.end()) return;
    // The channel is silenced before it joins the free list, so its next owner does not inherit
    // the old sound.
    mixer.stop(found->second);
    freeChannels.push_back(found->second);
    channels.erase(found);
}

void SoundBridge::onSoundEvent(const engine::AudioSource& source, engine::SoundEvent event) {
    switch (event) {
    case engine::SoundEvent::Started: {
        if (!source.clip()) return;
        const int clip = clipId(source.clip());
        // Returning before channelFor means an unplayable clip takes no new channel; later pause,
        // resume or volume events for a source without one find no entry and do nothing.
        if (clip < 0) return;
        // A source that starts again while it still holds a channel plays on that same channel,
        // replacing what was there.
        mixer.play(channelFor(source), clip, source.loop(), source.volume());
        return;
    }
    case engine::SoundEvent::Paused:
        if (const auto found = channels.find(&source); found != channels.end()) mixer.pause(found->second);
        return;
    case engine::SoundEvent::Resumed:
        if (const auto found = channels.find(&source); found != channels.end()) mixer.resume(found->second);
        return;
    // Stopped is the one event that gives the channel back; a paused source keeps its own, so
    // Resumed finds it again.
    case engine::SoundEvent::Stopped: release(source); return;
    case engine::SoundEvent::VolumeChanged:
        if (const auto found = channels.find(&source); found != channels.end()) mixer.setVolume(found->second, source.volume());
        return;
    }
}

void SoundBridge::onMasterVolume(float volume) { mixer.setMasterVolume(volume); }

}  // namespace app
