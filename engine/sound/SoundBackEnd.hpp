// What the window's audio back end hears from the SoundSystem: every start, pause, resume,
// stop and volume change of a source, and the master volume. Headless runs have none.
#pragma once

namespace engine {

class AudioSource;

enum class SoundEvent { Started, Paused, Resumed, Stopped, VolumeChanged };

class SoundBackEnd {
public:
    virtual ~SoundBackEnd() = default;
    // A Stopped event is the last the back end hears of a source before it goes away, and
    // comes also when a clip that does not loop reaches its end.
    virtual void onSoundEvent(const AudioSource& source, SoundEvent event) = 0;
    virtual void onMasterVolume(float volume) = 0;
};

}  // namespace engine
