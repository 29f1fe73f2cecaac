// The engine's sound: the master volume, every live sound source, and the clock that ends
// clips. Owned by Engine and advanced with the clocks at the start of every frame (phase 1) on
// unscaled time: sound plays on while the game is paused (the rewarded video silences it with
// the master volume instead). Tells the window's back end, when there is one, what changes.
#pragma once

#include "engine/sound/SoundBackEnd.hpp"

#include <vector>

namespace engine {

class AudioSource;

class SoundSystem {
public:
    SoundSystem() = default;
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    void setMasterVolume(float volume);
    float masterVolume() const { return master; }

    // The back end must outlive the sources it hears of, or be taken away first (nullptr).
    void setBackEnd(SoundBackEnd* backEnd);
    const std::vector<AudioSource*>& sources() const { return live; }

    void advance(float unscaledDelta);

    // For AudioSource.
    void add(AudioSource& source);
    void remove(AudioSource& source);
    void notify(const AudioSource& source, SoundEvent event);

private:
    std::vector<AudioSource*> live;
    SoundBackEnd* listener = nullptr;
    float master = 1.0f;
};

}  // namespace engine
