// The window's sound through SDL2_mixer: clips of mono float samples converted to the
// device's format, one mixing channel per sound source (play, loop, pause, resume, stop,
// volume, playing or not), music from a file (MIDI through the system's General MIDI sound
// font), and the master volume. Without an audio device (Xvfb, CI) it opens SDL's "dummy"
// driver, so everything still runs and reports as it would, silently.
#pragma once

#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <vector>

namespace app {

class Mixer {
public:
    // nullptr with a message only when not even the dummy driver opens.
    static std::unique_ptr<Mixer> open(std::string& error);
    struct Key {
    private:
        friend class Mixer;
        Key() = default;
    };
    explicit Mixer(Key) {}
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The audio driver in use ("pulseaudio", "alsa", "dummy", ...).
    const std::string& driver() const { return driverName; }

    // Returns the clip's id, or -1 for an empty or unconvertible clip.
    int loadClip(const std::vector<float>& monoSamples, int sampleRate);
    // A channel of its own for one sound source.
    int newChannel();

    bool play(int channel, int clip, bool loop, float volume);
    void pause(int channel);
    void resume(int channel);
    void stop(int channel);
    void setVolume(int channel, float volume);
    // Playing or paused; false once the clip has ended or was stopped.
    bool playing(int channel) const;
    bool paused(int channel) const;

    bool playMusic(const std::string& path, bool loop);
    void stopMusic();
    bool musicPlaying() const;

    // 0 is silent, 1 full; applies to every channel and the music.
    void setMasterVolume(float volume);
    float masterVolume() const { return master; }

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
    };
    struct MusicDeleter {
        void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
    };
    struct Clip {
        std::vector<Uint8> bytes;
        std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk;
    };

    bool validChannel(int channel) const { return channel >= 0 && channel < channelCount; }
    void applyMusicVolume();

    std::string driverName;
    int frequency = 0;
    Uint16 format = 0;
    int deviceChannels = 0;
    int channelCount = 0;
    std::vector<float> channelVolumes;
    // Chunks must outlive the channels playing them; the destructor halts all first.
    std::vector<std::unique_ptr<Clip>> clips;
    std::unique_ptr<Mix_Music, MusicDeleter> music;
    float master = 1.0f;
    bool audioStarted = false;
    bool mixerOpen = false;
};

}  // namespace app
