// Particle effects through the frame: emission by rate and bursts, one-shot and looping
// cycles, play and stop with children, switching off with the object, spaces and replays.
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/fx/ParticleSystem.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// An eighth of a second is exact in binary, so eight frames make exactly one second and counts at
// the edges do not depend on rounding.
constexpr float kFrame = 0.125f;

engine::ParticleEmitter burstOnly(int count, float lifetime, bool looping) {
    engine::ParticleEmitter e;
    e.ratePerSecond = 0.0f;
    // One burst at time 0 of each cycle; with the rate at 0, every particle out comes from such a
    // burst.
    e.bursts = {{0.0f, count}};
    e.lifetimeMin = e.lifetimeMax = lifetime;
    e.looping = looping;
    e.duration = 0.5f;
    return e;
}

class ParticleTest : public ::testing::Test {
protected:
    engine::Engine engine;

    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.step(kFrame);
    }
    engine::ParticleSystem& effect(const engine::ParticleEmitter& settings, engine::GameObject* parent = nullptr) {
        return engine.scene().createObject("effect", parent).addComponent<engine::ParticleSystem>(settings);
    }
};

TEST_F(ParticleTest, AnEnabledEffectEmitsAtItsRateAndParticlesAgeAndFade) {
    engine::ParticleEmitter e;
    e.ratePerSecond = 8.0f;
    e.lifetimeMin = e.lifetimeMax = 2.0f;
    auto& fx = effect(e);
    // 8 frames of 0.125 s at 8 a second emit one particle a frame on average.
    frames(8);
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_EQ(fx.particles().size(), 8u);
    for (const engine::Particle& p : fx.particles()) {
        EXPECT_GT(p.life(), 0.0f);
        EXPECT_LE(p.life(), 1.0f);
        EXPECT_NEAR(p.color.a, p.life(), 1e-5f);
        EXPECT_GE(p.position.y, 0.0f) << "particles leave along the emitter's up axis";
    }
    // After 3 s, 24 have been emitted and the 8 from the first second are past their 2 s of life.
    frames(16);
    EXPECT_EQ(fx.particles().size(), 16u) << "two seconds of life at eight a second";
}

TEST_F(ParticleTest, AOneShotEffectBurstsOnceAndStopsPlayingWhenItsParticlesDie) {
    auto& fx = effect(burstOnly(12, 0.75f, false));
    frames(1);
    EXPECT_EQ(fx.particles().size(), 12u);
    // Five frames in, at 0.625 s, the 0.5 s cycle is over but the particles live until 0.75 s; two
    // more frames bring 0.875 s.
    frames(4);
    EXPECT_FALSE(fx.isEmitting());
    EXPECT_TRUE(fx.isPlaying());
    frames(2);
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_TRUE(fx.particles().empty());
}

TEST_F(ParticleTest, ALoopingEffectBurstsOnEveryCycleEvenWhenAFrameStraddlesTheWrap) {
    auto& fx = effect(burstOnly(3, 10.0f, true));
    // The third step goes from 0.75 to 1.125 s and so crosses the cycle start at 1; four starts
    // with 3 particles each make 12, and the 10 s lifetime keeps them all.
    for (int i = 0; i < 5; ++i) engine.step(0.375f);  // cycles start at 0, 0.5, 1 and 1.5
    EXPECT_EQ(fx.particles().size(), 12u);
}

TEST_F(ParticleTest, StopAndPlayReachTheChildrenAndPlayDoesNotRestartARunningCycle) {
    auto& parent = effect(burstOnly(2, 10.0f, true));
    auto& child = effect(burstOnly(2, 10.0f, true), &parent.gameObject());
    frames(1);
    parent.stop();
    EXPECT_FALSE(parent.isEmitting());
    EXPECT_FALSE(child.isEmitting());
    EXPECT_TRUE(child.isPlaying()) << "particles out live on after a stop";
    // One second would hold two more cycle starts, so an unchanged count shows that the child's
    // emission is off.
    frames(8);
    EXPECT_EQ(child.particles().size(), 2u);

    // After a stop play() begins a new cycle, whose burst takes the child from 2 to 4.
    parent.play();
    EXPECT_TRUE(child.isEmitting());
    frames(1);
    EXPECT_EQ(child.particles().size(), 4u);
    child.play();  // already running: the cycle goes on, no extra burst
    // This is only 0.25 s into the 0.5 s cycle, so no burst is due from a wrap either.
    frames(1);
    EXPECT_EQ(child.particles().size(), 4u);

    // false leaves the children alone and true clears the particles, without which the parent
    // would still count as playing.
    parent.stop(false, true);
    EXPECT_FALSE(parent.isPlaying());
    EXPECT_TRUE(child.isEmitting());
}

TEST_F(ParticleTest, AnEffectSwitchedOffWithItsObjectClearsAndLeavesTheDrawList) {
    auto& fx = effect(engine::ParticleEmitter{});
    frames(4);
    auto listed = [&] {
        const auto& live = engine.particles().systems();
        return std::find(live.begin(), live.end(), &fx) != live.end();
    };
    EXPECT_TRUE(listed());
    fx.gameObject().setActive(false);
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_FALSE(listed());
    fx.gameObject().setActive(true);
    EXPECT_TRUE(fx.isEmitting()) << "plays again on enable";
    EXPECT_TRUE(listed());
    engine.scene().destroy(fx.gameObject());
    // Outside a step destroy takes effect at once, so no frame is needed before the list is empty.
    EXPECT_TRUE(engine.particles().systems().empty());
}

TEST_F(ParticleTest, AnEffectNotPlayingOnEnableWaitsForPlay) {
    engine::ParticleEmitter e;
    e.playOnEnable = false;
    auto& fx = effect(e);
    frames(4);
    EXPECT_FALSE(fx.isPlaying());
    fx.play();
    frames(4);
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_FALSE(fx.particles().empty());
}

TEST_F(ParticleTest, LocalParticlesTravelWithTheEmitterAndWorldParticlesStayBehind) {
    engine::ParticleEmitter local = burstOnly(1, 10.0f, false);
    // Without speed of their own, particles move only if their space does; world is copied after
    // this line and shares the setting.
    local.speedMin = local.speedMax = 0.0f;
    engine::ParticleEmitter world = local;
    world.space = engine::ParticleSpace::World;
    auto& a = effect(local);
    auto& b = effect(world);
    frames(1);
    a.transform().setPosition({0, 0, 5});
    b.transform().setPosition({0, 0, 5});
    frames(1);
    EXPECT_EQ(a.worldPosition(a.particles()[0]), glm::vec3(0, 0, 5));
    EXPECT_EQ(b.worldPosition(b.particles()[0]), glm::vec3(0, 0, 0));
}

TEST_F(ParticleTest, TheCapHoldsAndAPausedGameFreezesEffects) {
    engine::ParticleEmitter e = burstOnly(500, 10.0f, false);
    e.maxParticles = 50;
    auto& fx = effect(e);
    frames(1);
    EXPECT_EQ(fx.particles().size(), 50u);
    // A copy, not a reference, or the comparison below would be of the value with itself.
    const glm::vec3 before = fx.particles()[0].position;
    engine.time().setTimeScale(0.0f);
    frames(4);
    EXPECT_EQ(fx.particles()[0].position, before);
}

TEST_F(ParticleTest, TheSameSceneReplaysTheSameParticles) {
    auto positions = [] {
        // Each run builds its own engine, so the second starts from the same state as the first.
        engine::Engine e;
        engine::ParticleEmitter settings;
        settings.speedMin = 0.5f;
        settings.speedMax = 3.0f;
        settings.coneAngleDegrees = 60.0f;
        settings.gravity = 9.8f;
        auto& a = e.scene().createObject("a").addComponent<engine::ParticleSystem>(settings);
        e.scene().createObject("b").addComponent<engine::ParticleSystem>(settings);
        for (int i = 0; i < 10; ++i) e.step(kFrame);
        std::vector<glm::vec3> out;
        for (const auto& p : a.particles()) out.push_back(p.position);
        return out;
    };
    const auto first = positions();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, positions());
}

}  // namespace
