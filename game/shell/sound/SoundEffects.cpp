// Pitched cues keep to the notes of Hijaz on D (D Eb F# G A Bb C), like the music, so a chime
// over the running tune never clashes with it.
#include "game/shell/sound/SoundEffects.hpp"

#include <array>

namespace game {

namespace {

// Builds each cue by mixing Synthesizer voices into one buffer, with start times in seconds from
// its beginning. The voices add to what is already there and are cut at the buffer's end, so
// layers can be written in sequence. Echo and reverb come last in the cues that use them, because
// they treat the whole buffer. SoundDesign calls the cues through the catalogue's function
// pointers and then scales the result to the recipe's peak, so amplitudes here matter only
// relative to one another within a cue.
constexpr float D5 = 587.33f, Fs5 = 739.99f, A5 = 880.0f, D6 = 1174.66f, Fs6 = 1479.98f, A6 = 1760.0f;

// A voice filtered on its own before it joins the rest of the cue.
template <typename Draw>
void filtered(Synthesizer& synth, std::vector<float>& out, float highPass, float lowPass, Draw draw) {
    // As long as `out` and empty, so start times mean the same in both and the filters leave
    // voices already mixed into `out` untouched.
    std::vector<float> voice(out.size(), 0.0f);
    draw(voice);
    synth.highPass(voice, highPass);
    synth.lowPass(voice, lowPass);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] += voice[i];
}

}  // namespace

// Built on the first call and kept, so the returned reference stays valid. The seconds set the
// buffer size: a longer note, echo or reverb in a cue is cut unless its recipe is lengthened too.
const std::vector<SoundEffects::Recipe>& SoundEffects::catalogue() {
    static const std::vector<Recipe> recipes{
        {"UIClip", 0.09f, false, 0.7f, &click},
        {"carpetSlideClip", 0.4f, false, 0.6f, &slide},
        {"crouchClip", 0.34f, false, 0.55f, &crouch},
        {"takeOffClip", 1.0f, false, 0.7f, &takeOff},
        {"landingClip", 0.4f, false, 0.7f, &landing},
        {"coinEffectClip", 0.45f, false, 0.65f, &coin},
        {"lampClip", 1.6f, false, 0.7f, &lamp},
        {"doubleCoinsClip", 0.8f, false, 0.7f, &doubleCoins},
        {"obstacle1Clip", 0.45f, false, 0.85f, &obstacle},
        {"hitChickenClip", 0.55f, false, 0.8f, &chicken},
        {"hitWallClip", 0.6f, false, 0.9f, &wall},
        {"hitCarriageClip", 0.75f, false, 0.9f, &carriage},
        {"rotateClip", 0.6f, false, 0.6f, &rotate},
        {"claimRewardClip", 1.3f, false, 0.8f, &claimReward},
        {"spinningLoop", 1.0f, true, 0.55f, &wheelSpin},
        {"victory", 1.6f, false, 0.8f, &wheelWin},
    };
    return recipes;
}

// Three layers start together. The sine glides down from 1568 to 1200 Hz, while the triangle's end
// frequency of 0 means that it holds its pitch.
void SoundEffects::click(Synthesizer& synth, std::vector<float>& out) {
    synth.tone(out, 0.0, {Waveform::Sine, 1568.0f, 1200.0f, 0.012f, 0.6f, {0.001f, 0.02f, 0.0f, 0.01f}});
    synth.tone(out, 0.0, {Waveform::Triangle, 784.0f, 0.0f, 0.006f, 0.3f, {0.001f, 0.015f, 0.0f, 0.008f}});
    synth.noise(out, 0.0, {0.004f, 0.3f, {0.0005f, 0.004f, 0.0f, 0.003f}, FilterKind::HighPass, 4000.0f});
}

// Both noise bands sweep upwards, the main one by about two and a half octaves; the duller one
// enters 20 ms later and fills in below it.
void SoundEffects::slide(Synthesizer& synth, std::vector<float>& out) {
    synth.noise(out, 0.0, {0.24f, 0.8f, {0.07f, 0.2f, 0.6f, 0.04f}, FilterKind::BandPass, 500.0f, 2800.0f, 1.2f});
    synth.noise(out, 0.02, {0.2f, 0.3f, {0.05f, 0.15f, 0.5f, 0.04f}, FilterKind::LowPass, 400.0f, 900.0f});
}

// The opposite motion to slide(): the noise cutoff and the sine fall together over the same 0.2 s.
void SoundEffects::crouch(Synthesizer& synth, std::vector<float>& out) {
    synth.noise(out, 0.0, {0.2f, 0.8f, {0.03f, 0.15f, 0.4f, 0.04f}, FilterKind::LowPass, 1400.0f, 250.0f, 0.9f});
    synth.tone(out, 0.0, {Waveform::Sine, 160.0f, 90.0f, 0.2f, 0.25f, {0.02f, 0.12f, 0.3f, 0.04f}});
}

void SoundEffects::takeOff(Synthesizer& synth, std::vector<float>& out) {
    // Two octaves up in 0.6 s, the same span as the noise sweep on the next line, so both arrive
    // at the top together.
    synth.tone(out, 0.0, {Waveform::Triangle, 196.0f, 784.0f, 0.6f, 0.35f, {0.04f, 0.4f, 0.8f, 0.08f}, 7.0f, 0.01f});
    synth.noise(out, 0.0, {0.6f, 0.45f, {0.1f, 0.4f, 0.6f, 0.1f}, FilterKind::BandPass, 400.0f, 4000.0f, 1.5f});
    // The last pitch is D6 doubled. The bells start at 0.45, 0.52, 0.59 and 0.66 s, overlapping
    // the end of the glide.
    constexpr std::array<float, 4> shimmer{D6, Fs6, A6, 2349.32f};
    for (std::size_t i = 0; i < shimmer.size(); ++i)
        synth.bell(out, 0.45 + 0.07 * i, {shimmer[i], 0.35f, 0.15f, 0.4f});
    synth.echo(out, 0.09f, 0.35f, 0.4f);
}

void SoundEffects::landing(Synthesizer& synth, std::vector<float>& out) {
    // The pitch drops an octave, from 110 towards 55 Hz, with a time constant of 20 ms.
    synth.drum(out, 0.0, {55.0f, 110.0f, 0.02f, 0.09f, 0.9f, 0.1f, 0.5f, 0.03f, 300.0f});
    synth.noise(out, 0.0, {0.05f, 0.4f, {0.002f, 0.05f, 0.0f, 0.04f}, FilterKind::LowPass, 700.0f});
    synth.noise(out, 0.01, {0.04f, 0.12f, {0.005f, 0.04f, 0.0f, 0.03f}, FilterKind::BandPass, 1500.0f});
}

void SoundEffects::coin(Synthesizer& synth, std::vector<float>& out) {
    synth.bell(out, 0.0, {D6, 0.3f, 0.4f, 0.7f});
    // A fifth above the first bell. It starts at 0.06 s and lives 0.38 s, which just fits the
    // recipe's 0.45 s.
    synth.bell(out, 0.06, {A6, 0.38f, 0.45f, 0.6f});
}

void SoundEffects::lamp(Synthesizer& synth, std::vector<float>& out) {
    // D F# A is the tonic chord of Hijaz on D: the lantern glows in the music's own key.
    constexpr std::array<float, 5> chord{146.83f, 220.0f, 293.66f, 369.99f, 440.0f};
    filtered(synth, out, 60.0f, 2500.0f, [&](std::vector<float>& voice) {
        for (const float note : chord) {
            // Two copies of each note, 0.4% apart, beat slowly against each other: at 220 Hz they
            // differ by 0.88 Hz, a little under one swell a second.
            for (const float detune : {1.0f, 1.004f})
                synth.tone(voice, 0.0, {Waveform::Triangle, note * detune, 0.0f, 0.9f, 0.14f,
                                        {0.35f, 1.0f, 0.9f, 0.18f}, 4.5f, 0.003f});
        }
    });
    // The bells go straight to `out`, past the 2500 Hz low-pass that softens the chord. The first
    // strikes as the chord's 0.35 s attack reaches its top.
    synth.bell(out, 0.35, {D6, 0.8f, 0.08f, 0.4f});
    synth.bell(out, 0.5, {A6, 0.7f, 0.06f, 0.4f});
    synth.reverb(out, {0.82f, 0.5f, 0.3f});
}

void SoundEffects::doubleCoins(Synthesizer& synth, std::vector<float>& out) {
    constexpr std::array<float, 6> arpeggio{D5, Fs5, A5, D6, Fs6, A6};
    for (std::size_t i = 0; i < arpeggio.size(); ++i) {
        const double at = 0.045 * i;
        synth.pluck(out, at, {arpeggio[i], 0.35f, 0.35f, 0.9f, 1.0f, 0.2f});
        // An octave above the pluck. For the last note that is 3520 Hz, where bell() drops the
        // partials that would lie too near half the sample rate.
        synth.bell(out, at, {2.0f * arpeggio[i], 0.25f, 0.1f, 0.5f});
    }
    synth.echo(out, 0.11f, 0.3f, 0.35f);
}

void SoundEffects::obstacle(Synthesizer& synth, std::vector<float>& out) {
    synth.drum(out, 0.0, {60.0f, 130.0f, 0.015f, 0.12f, 1.0f, 0.3f, 0.6f, 0.02f, 600.0f});
    synth.noise(out, 0.0, {0.06f, 0.5f, {0.001f, 0.06f, 0.0f, 0.05f}, FilterKind::LowPass, 1200.0f, 300.0f});
}

void SoundEffects::chicken(Synthesizer& synth, std::vector<float>& out) {
    // Drawn outside filtered(), whose 500 Hz high-pass would take away most of the thump.
    synth.drum(out, 0.0, {90.0f, 160.0f, 0.01f, 0.07f, 0.6f, 0.2f, 0.5f, 0.02f, 700.0f});
    // "b-gaaw-k": three nasal squawks, the long one with a throaty warble.
    filtered(synth, out, 500.0f, 2600.0f, [&](std::vector<float>& voice) {
        synth.tone(voice, 0.02, {Waveform::Square, 700.0f, 560.0f, 0.04f, 0.3f, {0.003f, 0.03f, 0.4f, 0.015f}});
        // The pitch swings by 5%, 28 times a second, while it glides down.
        synth.tone(voice, 0.11, {Waveform::Square, 950.0f, 640.0f, 0.15f, 0.35f, {0.005f, 0.1f, 0.5f, 0.03f}, 28.0f, 0.05f});
        synth.tone(voice, 0.32, {Waveform::Square, 760.0f, 600.0f, 0.05f, 0.25f, {0.003f, 0.04f, 0.3f, 0.015f}});
    });
    // Kept out of the filtered voice, since a 2600 Hz low-pass would remove most of this noise
    // above 3000 Hz. The end cutoff of 0 means no sweep.
    synth.noise(out, 0.05, {0.2f, 0.12f, {0.01f, 0.1f, 0.3f, 0.05f}, FilterKind::HighPass, 3000.0f, 0.0f, 0.7f, 22.0f, 1.0f});
}

void SoundEffects::wall(Synthesizer& synth, std::vector<float>& out) {
    synth.drum(out, 0.0, {42.0f, 100.0f, 0.025f, 0.18f, 1.0f, 0.2f, 0.7f, 0.03f, 350.0f});
    synth.noise(out, 0.0, {0.15f, 0.5f, {0.001f, 0.1f, 0.0f, 0.08f}, FilterKind::LowPass, 900.0f, 200.0f});
    // The gaps widen from 30 to 60 ms while the level falls as 1/(1 + i): 0.18, 0.09, 0.06 and so
    // on, so the debris thins out.
    constexpr std::array<double, 5> crumbles{0.02, 0.05, 0.09, 0.14, 0.2};
    for (std::size_t i = 0; i < crumbles.size(); ++i)
        synth.noise(out, crumbles[i], {0.01f, 0.18f / (1.0f + i), {0.001f, 0.012f, 0.0f, 0.01f},
                                        FilterKind::BandPass, 2500.0f, 0.0f, 2.0f});
}

void SoundEffects::carriage(Synthesizer& synth, std::vector<float>& out) {
    synth.drum(out, 0.0, {70.0f, 140.0f, 0.015f, 0.12f, 0.9f, 0.2f, 0.5f, 0.02f, 500.0f});
    struct Knock {
        double at;
        float pitch;
    };
    // Uneven times and pitches keep the knocks from sounding like a rhythm or a tune. The level
    // falls with the index, from 0.7 to 0.5 and on to about 0.23.
    constexpr std::array<Knock, 6> knocks{{{0.0, 330.0f}, {0.025, 410.0f}, {0.06, 260.0f},
                                           {0.1, 520.0f}, {0.16, 300.0f}, {0.23, 450.0f}}};
    for (std::size_t i = 0; i < knocks.size(); ++i)
        synth.drum(out, knocks[i].at, {knocks[i].pitch, knocks[i].pitch * 1.2f, 0.003f, 0.04f,
                                       0.7f / (1.0f + 0.4f * i), 0.6f, 0.5f, 0.01f, 2000.0f});
    synth.noise(out, 0.0, {0.3f, 0.45f, {0.002f, 0.15f, 0.0f, 0.1f}, FilterKind::BandPass, 1800.0f, 700.0f, 0.8f});
    // Begins after the last knock at 0.23 s. Each rattle is 90 Hz higher and quieter than the one
    // before.
    constexpr std::array<double, 4> rattles{0.3, 0.36, 0.43, 0.5};
    for (std::size_t i = 0; i < rattles.size(); ++i)
        synth.drum(out, rattles[i], {600.0f + 90.0f * i, 700.0f + 90.0f * i, 0.002f, 0.02f, 0.2f / (1.0f + i),
                                     0.5f, 0.6f, 0.008f, 2500.0f});
}

void SoundEffects::rotate(Synthesizer& synth, std::vector<float>& out) {
    // The cutoff climbs two octaves while wobbling 0.7 octave either way, 9 times a second. The
    // sine below has the same wobble rate and start, so the two swing in step.
    synth.noise(out, 0.0, {0.45f, 0.8f, {0.1f, 0.3f, 0.7f, 0.05f}, FilterKind::BandPass, 600.0f, 2400.0f, 3.0f, 9.0f, 0.7f});
    synth.tone(out, 0.0, {Waveform::Sine, 500.0f, 1000.0f, 0.45f, 0.12f, {0.1f, 0.3f, 0.6f, 0.05f}, 9.0f, 0.05f});
}

void SoundEffects::claimReward(Synthesizer& synth, std::vector<float>& out) {
    struct Call {
        double at;
        float pitch;
        float held;
    };
    // Ta-ta-ta-taaa on the Hijaz tonic chord.
    constexpr std::array<Call, 4> calls{{{0.0, D5, 0.08f}, {0.11, D5, 0.08f}, {0.22, Fs5, 0.1f}, {0.36, A5, 0.55f}}};
    // Only the saws are filtered, which takes the edge off them; the plucks an octave higher stay
    // bright.
    filtered(synth, out, 120.0f, 3200.0f, [&](std::vector<float>& voice) {
        for (const Call& call : calls) {
            synth.tone(voice, call.at, {Waveform::Saw, call.pitch, 0.0f, call.held, 0.22f, {0.015f, 0.2f, 0.6f, 0.07f}, 5.5f, 0.004f});
            // An octave below at about half the level, adding body without hiding the melody.
            synth.tone(voice, call.at, {Waveform::Saw, call.pitch * 0.5f, 0.0f, call.held, 0.12f, {0.02f, 0.2f, 0.6f, 0.07f}});
        }
    });
    for (const Call& call : calls) synth.pluck(out, call.at, {call.pitch * 2.0f, 0.4f, 0.2f, 0.85f, 1.2f, 0.2f});
    // The noise and the bell enter at 0.36 s, together with the long last call; move all three
    // together.
    synth.noise(out, 0.36, {0.25f, 0.15f, {0.002f, 0.15f, 0.2f, 0.1f}, FilterKind::HighPass, 6000.0f, 0.0f, 0.7f, 16.0f, 0.5f});
    synth.bell(out, 0.36, {D6, 0.7f, 0.12f, 0.5f});
    synth.reverb(out, {0.78f, 0.45f, 0.25f});
}

void SoundEffects::wheelSpin(Synthesizer& synth, std::vector<float>& out) {
    // Ten ticks 0.1 s apart fill the recipe's 1.0 s exactly, so the gap over the seam equals the
    // others. An even count also keeps the strong and weak ticks alternating across it.
    constexpr int ticks = 10;
    for (int i = 0; i < ticks; ++i)
        synth.drum(out, 0.1 * i, {900.0f, 1100.0f, 0.002f, 0.012f, i % 2 == 0 ? 0.5f : 0.4f, 0.3f, 0.6f, 0.004f, 4000.0f});
    // The wobble makes ten whole cycles in the loop's one second, so the cutoff ends where it
    // began and the seam stays hidden.
    synth.noise(out, 0.0, {1.0f, 0.04f, {0.0005f, 1.0f, 1.0f, 0.01f}, FilterKind::BandPass, 300.0f, 0.0f, 0.8f, 10.0f, 0.3f});
}

void SoundEffects::wheelWin(Synthesizer& synth, std::vector<float>& out) {
    constexpr std::array<float, 4> rising{D5, Fs5, A5, D6};
    for (std::size_t i = 0; i < rising.size(); ++i) synth.pluck(out, 0.08 * i, {rising[i], 0.5f, 0.35f, 0.85f, 1.5f, 0.22f});
    // After the rising run each of its notes is struck again at 0.4 s as a chord, then repeated
    // more softly every 0.1 s as a tremolo.
    for (const float note : rising) {
        synth.pluck(out, 0.4, {note, 1.0f, 0.3f, 0.85f, 1.8f, 0.22f});
        for (double again = 0.1; again < 0.9; again += 0.1) synth.pluck(out, 0.4 + again, {note, 0.15f, 0.12f, 0.8f, 1.0f, 0.22f});
    }
    synth.bell(out, 0.4, {D6, 0.9f, 0.15f, 0.5f});
    synth.bell(out, 0.55, {A6, 0.8f, 0.1f, 0.5f});
    synth.noise(out, 0.4, {0.6f, 0.12f, {0.002f, 0.3f, 0.3f, 0.15f}, FilterKind::HighPass, 6000.0f, 0.0f, 0.7f, 14.0f, 0.5f});
    synth.reverb(out, {0.8f, 0.45f, 0.25f});
}

}  // namespace game
