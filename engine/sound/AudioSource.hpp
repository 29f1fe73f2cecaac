// A sound source on a scene object (music, an effect channel, the wheel): a clip, a loop flag
// and a volume; play, pause, stop and whether it is playing. The SoundSystem keeps its time,
// so a clip that does not loop stops playing once its length has passed. A source switched off
// with its object stops.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/sound/AudioClip.hpp"
#include "engine/sound/SoundBackEnd.hpp"

namespace engine {

class AudioSource : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(AudioClipRef clip, bool loop = false, float volume = 1.0f);

    // A new clip stops the one playing.
    void setClip(AudioClipRef value);
    const AudioClipRef& clip() const { return currentClip; }
    void setLoop(bool value) { looping = value; }
    bool loop() const { return looping; }
    void setVolume(float value);
    float volume() const { return ownVolume; }
    // The volume the back end plays at: this source's times the master volume.
    float effectiveVolume() const;

    // From the start, or on from where it was paused. Needs a clip and a live source;
    // otherwise logs and does nothing.
    void play();
    void pause();
    // Back to the start; a later play begins there.
    void stop();
    bool isPlaying() const { return state == State::Playing; }
    bool isPaused() const { return state == State::Paused; }
    // Seconds into the clip.
    float time() const { return position; }

    // Called by the SoundSystem once a frame with the unscaled frame time.
    void advance(float deltaSeconds);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    enum class State { Stopped, Playing, Paused };

    void notify(SoundEvent event) const;

    AudioClipRef currentClip;
    bool looping = false;
    float ownVolume = 1.0f;
    float position = 0.0f;
    State state = State::Stopped;
    bool registered = false;
};

}  // namespace engine
