// Sources are few (a handful per scene), so the list is searched on removal.
#include "engine/sound/SoundSystem.hpp"

#include "engine/sound/AudioSource.hpp"

#include <algorithm>

namespace engine {

void SoundSystem::setMasterVolume(float volume) {
    const float clamped = std::clamp(volume, 0.0f, 1.0f);
    if (clamped == master) return;
    master = clamped;
    if (listener) listener->onMasterVolume(master);
}

void SoundSystem::setBackEnd(SoundBackEnd* backEnd) {
    listener = backEnd;
    if (!listener) return;
    listener->onMasterVolume(master);
    for (const AudioSource* source : live)
        if (source->isPlaying()) listener->onSoundEvent(*source, SoundEvent::Started);
}

void SoundSystem::advance(float unscaledDelta) {
    // Ending a clip only changes its source's state; the list itself stays as it is.
    for (AudioSource* source : live) source->advance(unscaledDelta);
}

void SoundSystem::add(AudioSource& source) {
    if (std::find(live.begin(), live.end(), &source) == live.end()) live.push_back(&source);
}

void SoundSystem::remove(AudioSource& source) { live.erase(std::remove(live.begin(), live.end(), &source), live.end()); }

void SoundSystem::notify(const AudioSource& source, SoundEvent event) {
    if (listener) listener->onSoundEvent(source, event);
}

}  // namespace engine
