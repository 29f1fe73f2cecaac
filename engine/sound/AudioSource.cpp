// Playback state of one source; every change that a back end would hear goes through the
// SoundSystem of the source's engine.
#include "engine/sound/AudioSource.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

AudioSource::AudioSource(AudioClipRef clip, bool loop, float volume)
    : currentClip(std::move(clip)), looping(loop), ownVolume(std::clamp(volume, 0.0f, 1.0f)) {}

// Silent unless the source is registered, so a volume set before the source is enabled reaches no
// back end, and engine() is not asked for.
void AudioSource::notify(SoundEvent event) const {
    if (registered) engine().sound().notify(*this, event);
}

void AudioSource::setClip(AudioClipRef value) {
    if (value == currentClip) return;
    // Stopping comes before the swap, so a back end handling the Stopped event still sees the old
    // clip on the source.
    stop();
    currentClip = std::move(value);
}

void AudioSource::setVolume(float value) {
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    if (clamped == ownVolume) return;
    ownVolume = clamped;
    notify(SoundEvent::VolumeChanged);
}

float AudioSource::effectiveVolume() const {
    return registered ? ownVolume * engine().sound().masterVolume() : ownVolume;
}

void AudioSource::play() {
    if (!currentClip) {
        Log::debug("sound source on \"" + gameObject().name() + "\" has no clip to play");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::debug("sound source on \"" + gameObject().name() + "\" is switched off and cannot play");
        return;
    }
    // Resuming leaves position alone, so the clip goes on from where it was paused.
    if (state == State::Paused) {
        state = State::Playing;
        notify(SoundEvent::Resumed);
        return;
    }
    // Playing again while already playing is a restart: the back end gets Stopped, then Started,
    // so each start follows an end.
    if (state == State::Playing) notify(SoundEvent::Stopped);
    position = 0.0f;
    state = State::Playing;
    notify(SoundEvent::Started);
}

void AudioSource::pause() {
    if (state != State::Playing) return;
    state = State::Paused;
    notify(SoundEvent::Paused);
}

void AudioSource::stop() {
    position = 0.0f;
    if (state == State::Stopped) return;
    state = State::Stopped;
    notify(SoundEvent::Stopped);
}

void AudioSource::advance(float deltaSeconds) {
    if (state != State::Playing || !currentClip) return;
    const float length = currentClip->duration();
    position += deltaSeconds;
    if (position < length) return;
    // The remainder carries over into the next round: in a 2 second loop, 1.9 plus a 0.3 second
    // frame gives 2.2, which becomes 0.2. A frame longer than the whole clip also lands inside it.
    // A clip of length zero stops here even when looping, as fmod by zero is not a number.
    if (looping && length > 0.0f) {
        position = std::fmod(position, length);
        return;
    }
    stop();
}

void AudioSource::onEnable() {
    engine().sound().add(*this);
    registered = true;
}

void AudioSource::onDisable() {
    // This must run while registered is still true, or notify() would drop the Stopped event.
    stop();
    registered = false;
    engine().sound().remove(*this);
}

}  // namespace engine
