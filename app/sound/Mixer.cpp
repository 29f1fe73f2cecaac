// Channel volumes are kept apart from the master volume and multiplied on every change, so
// turning the master down and up again restores each source as it was.
#include "app/sound/Mixer.hpp"

#include "engine/core/Log.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace app {

namespace {

// Fixed path of the sound font handed to SDL_mixer; open() passes it on when the file exists and
// otherwise leaves the library's own setting in place.
constexpr const char* soundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// Clamps before scaling, so the result stays within 0 to MIX_MAX_VOLUME (128), and rounds to
// nearest: 0.5 gives 64, 0.003 gives 0.
int mixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// Leaves SDL audio initialised on success alone. A failure undoes the init, because SDL chooses
// its driver when the subsystem starts and open() needs a fresh start for the "dummy" hint to
// count.
bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

}  // namespace

std::unique_ptr<Mixer> Mixer::open(std::string& error) {
    auto mixer = std::make_unique<Mixer>(Key{});
    Mix_Init(MIX_INIT_MID);
    if (!openDevice()) {
        engine::Log::debug(std::string("sound: no audio device (") + SDL_GetError() + "); using the dummy driver");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (!openDevice()) {
            error = std::string("cannot open even the dummy audio driver: ") + Mix_GetError();
            Mix_Quit();
            return nullptr;
        }
    }
    mixer->audioStarted = true;
    mixer->mixerOpen = true;
    const char* name = SDL_GetCurrentAudioDriver();
    mixer->driverName = name ? name : "unknown";
    // The device may have opened with other settings than those requested, so loadClip converts to
    // the values read back here.
    Mix_QuerySpec(&mixer->frequency, &mixer->format, &mixer->deviceChannels);
    // SDL_mixer starts with channels of its own; dropping them makes its numbering begin at 0
    // together with channelCount.
    Mix_AllocateChannels(0);
    if (std::filesystem::exists(soundFont)) Mix_SetSoundFonts(soundFont);
    return mixer;
}

// The order matters: playback halts, then chunks and music are freed while the mixer is still
// open, then the device closes, and the audio subsystem goes last.
Mixer::~Mixer() {
    if (mixerOpen) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    music.reset();
    clips.clear();
    if (mixerOpen) Mix_CloseAudio();
    if (audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Mix_Quit();
}

int Mixer::loadClip(const std::vector<float>& monoSamples, int sampleRate) {
    if (monoSamples.empty() || sampleRate <= 0) return -1;
    using Stream = std::unique_ptr<SDL_AudioStream, decltype(&SDL_FreeAudioStream)>;
    // Resamples and converts in one pass: one second of mono float at 22050 Hz (88200 bytes)
    // becomes about 176400 bytes for a 44100 Hz, 16-bit stereo device.
    const Stream stream(SDL_NewAudioStream(AUDIO_F32SYS, 1, sampleRate, format, static_cast<Uint8>(deviceChannels), frequency),
                        &SDL_FreeAudioStream);
    if (!stream) return -1;
    // The put takes a length in bytes, not samples. Without the flush the stream could hold back
    // the clip's last samples while waiting for more input.
    if (SDL_AudioStreamPut(stream.get(), monoSamples.data(), static_cast<int>(monoSamples.size() * sizeof(float))) != 0 ||
        SDL_AudioStreamFlush(stream.get()) != 0)
        return -1;
    auto clip = std::make_unique<Clip>();
    clip->bytes.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream.get())));
    const int got = SDL_AudioStreamGet(stream.get(), clip->bytes.data(), static_cast<int>(clip->bytes.size()));
    if (got <= 0) return -1;
    clip->bytes.resize(static_cast<std::size_t>(got));
    // The chunk points into bytes without copying, so bytes must not be resized or freed while the
    // chunk lives.
    clip->chunk.reset(Mix_QuickLoad_RAW(clip->bytes.data(), static_cast<Uint32>(clip->bytes.size())));
    if (!clip->chunk) return -1;
    clips.push_back(std::move(clip));
    return static_cast<int>(clips.size() - 1);
}

int Mixer::newChannel() {
    // Channels are added at the end, so existing numbers stay valid: the first call returns 0, the
    // next 1.
    channelCount = Mix_AllocateChannels(channelCount + 1);
    channelVolumes.resize(static_cast<std::size_t>(channelCount), 1.0f);
    return channelCount - 1;
}

bool Mixer::play(int channel, int clip, bool loop, float volume) {
    // The range check also keeps out -1, which SDL_mixer reads as "any free channel" here and as
    // "every channel" in the pause, resume and halt calls below.
    if (!validChannel(channel) || clip < 0 || clip >= static_cast<int>(clips.size())) return false;
    setVolume(channel, volume);
    // The last argument counts repeats, so 0 plays once and -1 loops without end; playMusic counts
    // plays instead, hence its 1.
    return Mix_PlayChannel(channel, clips[static_cast<std::size_t>(clip)]->chunk.get(), loop ? -1 : 0) == channel;
}

void Mixer::pause(int channel) {
    if (validChannel(channel)) Mix_Pause(channel);
}

void Mixer::resume(int channel) {
    if (validChannel(channel)) Mix_Resume(channel);
}

void Mixer::stop(int channel) {
    if (validChannel(channel)) Mix_HaltChannel(channel);
}

void Mixer::setVolume(int channel, float volume) {
    if (!validChannel(channel)) return;
    channelVolumes[static_cast<std::size_t>(channel)] = std::clamp(volume, 0.0f, 1.0f);
    // Source 0.5 under master 0.5 gives 0.25, which is 32 of 128; channelVolumes keeps the 0.5.
    Mix_Volume(channel, mixVolume(channelVolumes[static_cast<std::size_t>(channel)] * master));
}

bool Mixer::playing(int channel) const { return validChannel(channel) && Mix_Playing(channel) != 0; }

bool Mixer::paused(int channel) const { return validChannel(channel) && Mix_Paused(channel) != 0; }

// The previous track is halted before the new one loads, so a failed load leaves no music at all
// and musicPlaying() reports false.
bool Mixer::playMusic(const std::string& path, bool loop) {
    Mix_HaltMusic();
    music.reset(Mix_LoadMUS(path.c_str()));
    if (!music) {
        engine::Log::warning("sound: cannot load music " + path + ": " + Mix_GetError());
        return false;
    }
    applyMusicVolume();
    return Mix_PlayMusic(music.get(), loop ? -1 : 1) == 0;
}

void Mixer::stopMusic() {
    Mix_HaltMusic();
    music.reset();
}

bool Mixer::musicPlaying() const { return music && Mix_PlayingMusic() != 0; }

void Mixer::applyMusicVolume() { Mix_VolumeMusic(mixVolume(master)); }

void Mixer::setMasterVolume(float volume) {
    master = std::clamp(volume, 0.0f, 1.0f);
    // Works from the stored source volumes: a source at 0.8 goes to 0 under master 0 and back to
    // 102 under master 1.
    for (int c = 0; c < channelCount; ++c) Mix_Volume(c, mixVolume(channelVolumes[static_cast<std::size_t>(c)] * master));
    applyMusicVolume();
}

}  // namespace app
