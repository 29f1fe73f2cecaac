// The catalogue of every sound of the game by clip name, with lengths known without rendering
// and samples rendered on first request. Used by the scene builders (engine clips), the
// window's sound back end and tools/export-sounds.
//
// Names: the audio manager's clips ("backgroundMusicClip", "UIClip", "coinEffectClip", ...),
// the note tunes ("noteClip1" to "noteClip4", "goldenNoteClip") and the wheel's
// ("spinningLoop", "victory").
#pragma once

#include "game/shell/sound/MusicScore.hpp"
#include "game/shell/sound/SoundEffects.hpp"

#include "engine/sound/AudioClip.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class SoundDesign {
public:
    // Mono at 22050 Hz: the cues and tunes carry little above 10 kHz, and half the rate of CD
    // audio halves the memory and the time to render; the back end resamples to the device.
    static constexpr int sampleRate = 22050;

    SoundDesign();

    // Effects first, then the tunes, in a fixed order.
    const std::vector<std::string>& names() const { return clipNames; }
    // The four regular note tunes, in order, for the notes data asset's list of clips.
    static std::vector<std::string> noteTuneNames();
    bool contains(std::string_view name) const;

    // Seconds, exactly the length of the rendered samples; 0 (and a warning) for a name that
    // is not in the catalogue.
    float duration(std::string_view name) const;
    std::size_t sampleCount(std::string_view name) const;
    // Music and the wheel's ticking: their last sample joins their first without a click.
    bool loops(std::string_view name) const;

    // Mono samples in [-1, 1] at sampleRate, rendered once and then kept; the same every run.
    // Empty (and a warning) for a name that is not in the catalogue. Not safe to call from
    // two threads at once.
    const std::vector<float>& render(std::string_view name);

    // The engine's clip for a sound source. Length only is what the headless game needs;
    // with samples renders first (once: the clip shares the kept samples, render() reads the
    // same ones). A name not in the catalogue gives an empty clip of that name and a warning.
    enum class Samples { LengthOnly, Rendered };
    engine::AudioClipRef clip(std::string_view name, Samples samples = Samples::LengthOnly);

private:
    struct Entry {
        std::string name;
        std::size_t samples = 0;
        bool loops = false;
        float peak = 0.8f;
        SoundEffects::Render effect = nullptr;
        std::optional<MusicScore> score;
        engine::AudioClipRef rendered;
        engine::AudioClipRef lengthOnly;
    };

    Entry* entryFor(std::string_view name);

    const Entry* find(std::string_view name) const;
    std::vector<float> build(const Entry& entry) const;

    std::vector<Entry> entries;
    std::vector<std::string> clipNames;
};

}  // namespace game
