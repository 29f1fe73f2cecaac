// Every clip renders with its own synthesizer seeded from its name, so its samples do not
// depend on which clips were rendered before it.
#include "game/shell/sound/SoundDesign.hpp"

#include "game/shell/sound/Compositions.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>

namespace game {

namespace {

// Maps a clip name to its length, loop flag and samples. The constructor fills a table from the
// effect recipes and the scores, working out sample counts but rendering nothing. Lookups search
// that table, and render() and clip() synthesize through build() on the first request and keep the
// result in the entry. The table does not grow after construction, so pointers to its entries stay
// valid.
constexpr float musicPeak = 0.8f;
constexpr double effectTailSeconds = 1.5;
constexpr double effectFadeSeconds = 0.02;

// FNV-1a: xor in a byte, then multiply. The cast to unsigned char keeps bytes above 127 from being
// sign-extended where char is signed, which would change the seed between platforms.
std::uint32_t seedOf(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

const std::vector<float>& silence() {
    static const std::vector<float> none;
    return none;
}

}  // namespace

SoundDesign::SoundDesign() {
    // Converts seconds to sample counts only; no noise is drawn from it, so its seed has no
    // effect.
    const Synthesizer timing(sampleRate, 1);
    for (const SoundEffects::Recipe& recipe : SoundEffects::catalogue()) {
        Entry entry;
        entry.name = recipe.name;
        entry.samples = timing.samplesFor(recipe.seconds);
        entry.loops = recipe.loops;
        entry.peak = recipe.peak;
        entry.effect = recipe.render;
        entries.push_back(std::move(entry));
    }
    for (MusicScore& score : Compositions::all()) {
        Entry entry;
        entry.name = score.title();
        entry.samples = timing.samplesFor(score.duration());
        entry.loops = true;
        entry.peak = musicPeak;
        // Moved only after the title and duration have been read from it.
        entry.score = std::move(score);
        entries.push_back(std::move(entry));
    }
    for (const Entry& entry : entries) clipNames.push_back(entry.name);
}

std::vector<std::string> SoundDesign::noteTuneNames() { return {"noteClip1", "noteClip2", "noteClip3", "noteClip4"}; }

const SoundDesign::Entry* SoundDesign::find(std::string_view name) const {
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
    if (found == entries.end()) {
        engine::Log::warning("no sound named \"" + std::string(name) + "\"");
        return nullptr;
    }
    return &*found;
}

// Searches on its own instead of through find(), so a missing name logs nothing.
bool SoundDesign::contains(std::string_view name) const {
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
}

// Derived from the rounded sample count, not the recipe's seconds, so it agrees with the buffer
// that build() returns.
float SoundDesign::duration(std::string_view name) const {
    const Entry* entry = find(name);
    return entry ? static_cast<float>(static_cast<double>(entry->samples) / sampleRate) : 0.0f;
}

std::size_t SoundDesign::sampleCount(std::string_view name) const {
    const Entry* entry = find(name);
    return entry ? entry->samples : 0;
}

bool SoundDesign::loops(std::string_view name) const {
    const Entry* entry = find(name);
    return entry && entry->loops;
}

// find() yields a pointer to const; its offset in the table gives the same entry in writable form.
SoundDesign::Entry* SoundDesign::entryFor(std::string_view name) {
    const Entry* found = find(name);
    return found ? &entries[static_cast<std::size_t>(found - entries.data())] : nullptr;
}

const std::vector<float>& SoundDesign::render(std::string_view name) {
    Entry* entry = entryFor(name);
    if (!entry) return silence();
    if (!entry->rendered) entry->rendered = std::make_shared<const engine::AudioClip>(entry->name, build(*entry), sampleRate);
    return entry->rendered->samples();
}

engine::AudioClipRef SoundDesign::clip(std::string_view name, Samples samples) {
    Entry* entry = entryFor(name);
    if (!entry) return std::make_shared<const engine::AudioClip>(std::string(name), 0.0f);
    if (samples == Samples::Rendered) {
        // Called to fill entry->rendered; the returned samples are not needed here.
        render(name);
        return entry->rendered;
    }
    if (!entry->lengthOnly)
        entry->lengthOnly = std::make_shared<const engine::AudioClip>(entry->name, duration(name));
    return entry->lengthOnly;
}

std::vector<float> SoundDesign::build(const Entry& entry) const {
    Synthesizer synthesizer(sampleRate, seedOf(entry.name));
    if (entry.score) return entry.score->render(synthesizer, entry.peak);
    // A looping effect gets 1.5 s of room for its ring: 22050 + 33075 samples for a one-second
    // loop.
    std::vector<float> samples(entry.samples + (entry.loops ? synthesizer.samplesFor(effectTailSeconds) : 0), 0.0f);
    entry.effect(synthesizer, samples);
    if (entry.loops)
        Synthesizer::foldTail(samples, entry.samples);
    else
        Synthesizer::fadeOut(samples, synthesizer.samplesFor(effectFadeSeconds));
    // Must follow the fold, which adds samples together and can raise the peak.
    Synthesizer::normalize(samples, entry.peak);
    return samples;
}

}  // namespace game
