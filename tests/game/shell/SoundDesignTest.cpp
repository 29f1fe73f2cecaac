/*
 * Checks the catalogue of synthesised sounds through one shared SoundDesign, rendered once before
 * the first fixture test because every later check needs the samples. The fixture tests walk its
 * names and compare it with a table of accepted lengths, with fresh instances that have their own
 * state, and with the clips handed to the engine. The last test stands outside the fixture and
 * builds its own instance, so an unknown name is tried without rendering the catalogue. Loops put
 * the clip's name in a scoped trace, since a failing number alone would not say which sound it
 * belongs to.
 */
#include "game/shell/sound/SoundDesign.hpp"

#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using game::SoundDesign;

// Both bounds are in seconds and inclusive, so a clip of exactly 0.2 s still passes for UIClip.
struct ExpectedClip {
    const char* name;
    float shortest;
    float longest;
};

// Every clip the audio manager, the notes data and the wheel ask for, with the length a
// player would accept for it.
constexpr ExpectedClip expectedClips[] = {
    {"UIClip", 0.03f, 0.2f},          {"carpetSlideClip", 0.15f, 0.6f}, {"crouchClip", 0.15f, 0.6f},
    {"takeOffClip", 0.4f, 1.5f},      {"landingClip", 0.15f, 0.6f},     {"coinEffectClip", 0.15f, 0.7f},
    {"lampClip", 0.6f, 2.5f},         {"doubleCoinsClip", 0.3f, 1.2f},  {"obstacle1Clip", 0.2f, 1.0f},
    {"hitChickenClip", 0.2f, 1.0f},   {"hitWallClip", 0.2f, 1.0f},      {"hitCarriageClip", 0.2f, 1.2f},
    {"rotateClip", 0.3f, 1.2f},       {"claimRewardClip", 0.6f, 2.0f},  {"spinningLoop", 0.3f, 3.0f},
    {"victory", 0.6f, 2.5f},          {"backgroundMusicClip", 30.0f, 60.0f},
    {"noteClip1", 10.0f, 20.0f},      {"noteClip2", 10.0f, 20.0f},      {"noteClip3", 10.0f, 20.0f},
    {"noteClip4", 10.0f, 20.0f},      {"goldenNoteClip", 10.0f, 20.0f},
};

class SoundDesignTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, not once per test. The shared instance must stay usable in
    // any test order, so tests read from it and build another instance when they need unrendered
    // state.
    static void SetUpTestSuite() {
        design = std::make_unique<SoundDesign>();
        for (const std::string& name : design->names()) design->render(name);
    }
    static void TearDownTestSuite() { design.reset(); }

    static std::unique_ptr<SoundDesign> design;
};

std::unique_ptr<SoundDesign> SoundDesignTest::design;

TEST_F(SoundDesignTest, EveryCueHasAClipOfASensibleLength) {
    for (const ExpectedClip& clip : expectedClips) {
        SCOPED_TRACE(clip.name);
        ASSERT_TRUE(design->contains(clip.name));
        EXPECT_GE(design->duration(clip.name), clip.shortest);
        EXPECT_LE(design->duration(clip.name), clip.longest);
    }
    // Together with the contains checks above, an equal count means the catalogue holds no clip
    // that the table lacks. Adding a sound therefore also needs a row in the table.
    EXPECT_EQ(design->names().size(), std::size(expectedClips));
    for (const std::string& note : SoundDesign::noteTuneNames()) EXPECT_TRUE(design->contains(note));
}

TEST_F(SoundDesignTest, LengthsAreKnownBeforeRenderingAndMatchTheSamples) {
    // Nothing is rendered on this instance, so its counts must come from the description of the
    // sound, while the shared one supplies the real buffer size.
    const SoundDesign fresh;
    for (const std::string& name : design->names()) {
        SCOPED_TRACE(name);
        const std::size_t rendered = design->render(name).size();
        EXPECT_EQ(fresh.sampleCount(name), rendered);
        // Half a sample of slack absorbs float rounding in the seconds but still catches a length
        // that is one sample off.
        EXPECT_NEAR(fresh.duration(name) * SoundDesign::sampleRate, static_cast<double>(rendered), 0.5);
    }
}

TEST_F(SoundDesignTest, SamplesAreFiniteWithinRangeAndAudible) {
    for (const std::string& name : design->names()) {
        SCOPED_TRACE(name);
        const std::vector<float>& samples = design->render(name);
        ASSERT_FALSE(samples.empty());
        double energy = 0.0;
        float peak = 0.0f;
        for (const float sample : samples) {
            // This has to come before the peak: std::max keeps the old peak when compared with
            // NaN, so a NaN sample would slip past the range check.
            ASSERT_TRUE(std::isfinite(sample));
            peak = std::max(peak, std::fabs(sample));
            energy += static_cast<double>(sample) * sample;
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GE(peak, 0.3f);
        // The root mean square catches a clip that is nearly all silence with one spike: a single
        // 1.0 among 10000 samples passes the peak check but gives only 0.01 here.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(samples.size())), 0.03);
    }
}

// A generator state shared between clips would make a sound depend on those rendered before it.
// Rendering in reverse on a second instance exposes that, and the comparison is exact, without
// tolerance.
TEST_F(SoundDesignTest, RenderingIsTheSameEveryTimeAndInAnyOrder) {
    SoundDesign reversed;
    std::vector<std::string> names = reversed.names();
    std::reverse(names.begin(), names.end());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(reversed.render(name) == design->render(name));
    }
}

TEST_F(SoundDesignTest, LoopsJoinWithoutAClickAndEffectsEndInSilence) {
    for (const std::string& name : design->names()) {
        SCOPED_TRACE(name);
        const std::vector<float>& samples = design->render(name);
        if (!design->loops(name)) {
            // Effects stop at their last sample, so anything louder than a thousandth of full
            // scale there could be heard as a click.
            EXPECT_LT(std::fabs(samples.back()), 1e-3f);
            continue;
        }
        // The step over the seam must look like any step inside the sound, not a jump.
        std::vector<float> steps;
        for (std::size_t i = 1; i < samples.size(); ++i) steps.push_back(std::fabs(samples[i] - samples[i - 1]));
        // Finds the 99th percentile without a full sort: 1000 samples give 999 steps, and index
        // 989 then holds the value that a sorted list would have there. Using the percentile
        // instead of the maximum keeps one stray jump inside the loop from excusing a jump at the
        // seam.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const float typicalLargeStep = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::fabs(samples.front() - samples.back()), typicalLargeStep);
    }
    EXPECT_TRUE(design->loops("backgroundMusicClip"));
    EXPECT_TRUE(design->loops("spinningLoop"));
    EXPECT_FALSE(design->loops("coinEffectClip"));
}

TEST_F(SoundDesignTest, EngineClipsCarryTheLengthAndShareTheRenderedSamples) {
    for (const std::string& name : design->names()) {
        SCOPED_TRACE(name);
        const engine::AudioClipRef lengthOnly = design->clip(name);
        EXPECT_EQ(lengthOnly->name(), name);
        EXPECT_FLOAT_EQ(lengthOnly->duration(), design->duration(name));
        // The shared design has already rendered this sound, yet a clip requested without samples
        // must still come without them.
        EXPECT_FALSE(lengthOnly->hasSamples());
        EXPECT_EQ(design->clip(name), lengthOnly);

        const engine::AudioClipRef rendered = design->clip(name, SoundDesign::Samples::Rendered);
        ASSERT_TRUE(rendered->hasSamples());
        EXPECT_EQ(rendered->sampleRate(), SoundDesign::sampleRate);
        EXPECT_FLOAT_EQ(rendered->duration(), design->duration(name));
        // Comparing addresses rather than values proves that the clip uses the design's own buffer
        // and that no copy is made.
        EXPECT_EQ(rendered->samples().data(), design->render(name).data());
    }
}

TEST(SoundDesignCatalogue, AnUnknownNameIsSilentAndLogged) {
    // The capture must exist before the lookups, or their log lines would be missed.
    engine::LogCapture log;
    SoundDesign design;
    EXPECT_FALSE(design.contains("trumpetClip"));
    EXPECT_EQ(design.duration("trumpetClip"), 0.0f);
    EXPECT_EQ(design.sampleCount("trumpetClip"), 0u);
    EXPECT_FALSE(design.loops("trumpetClip"));
    EXPECT_TRUE(design.render("trumpetClip").empty());
    const engine::AudioClipRef clip = design.clip("trumpetClip", SoundDesign::Samples::Rendered);
    EXPECT_EQ(clip->name(), "trumpetClip");
    EXPECT_EQ(clip->duration(), 0.0f);
    EXPECT_FALSE(clip->hasSamples());
    EXPECT_TRUE(log.contains("no sound named \"trumpetClip\""));
}

}  // namespace
