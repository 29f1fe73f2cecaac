// Frames with 500 animators switching states on triggers and bools, and with 40 particle
// effects of 200 particles each, with the heap allocations each frame makes.
#include "bench/support/CountingAllocator.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/fx/ParticleSystem.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Both benchmarks follow one pattern: build a private engine, step it until it has settled, note
// the allocation count, then time one engine.step per iteration. The animator case also flips
// parameters inside the timed loop so that transitions keep happening, while the particle case
// only steps. Setup stays outside the loop, so neither its time nor its allocations reach the
// results.
void BM_FrameWith500Animators(benchmark::State& state) {
    engine::Engine engine;
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->state("Run", 1.0f, true)
        .state("Jump", 0.5f)
        .state("Crouch", 0.5f, false, {"Crouch"})
        .state("Split", 0.3f, true)
        .onTrigger("Run", "jump", "Jump")
        .onTrigger("Run", "crouch", "Crouch")
        .onBool("*", "Split", true, "Split")
        .onBool("Split", "Split", false, "Run")
        .whenDone("Jump", "Run")
        .whenDone("Crouch", "Run");
    std::vector<engine::Animator*> animators;
    for (int i = 0; i < 500; ++i)
        animators.push_back(&engine.scene().createObject("model").addComponent<engine::Animator>(controller));
    // Touches both parameters on every animator and runs one frame before the count is taken, so
    // what their first use costs stays out of allocs_per_frame.
    for (auto* a : animators) {
        a->setTrigger("jump");
        a->setBool("Split", false);
    }
    engine.step(1.0f / 60.0f);
    const std::uint64_t before = bench::allocationCount();
    std::uint64_t frames = 0;
    std::size_t crouching = 0;
    for (auto _ : state) {
        // One animator gets a trigger and the one seven places on gets the bool. Frame 2 sends
        // "jump" to animator 2 and sets "Split" true on animator 9; frame 3 sends "crouch" to 3
        // and true to 10. As 500 is a multiple of 4, an animator gets the same trigger and bool
        // value each time its turn returns, so another count changes the mix.
        const std::size_t pick = frames % animators.size();
        animators[pick]->setTrigger((frames & 1) ? "crouch" : "jump");
        animators[(pick + 7) % animators.size()]->setBool("Split", (frames & 2) != 0);
        engine.step(1.0f / 60.0f);
        crouching += animators[pick]->currentStateHasTag("Crouch") ? 1 : 0;
        ++frames;
    }
    benchmark::DoNotOptimize(crouching);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames));
}
BENCHMARK(BM_FrameWith500Animators);

void BM_FrameWith40FullParticleEffects(benchmark::State& state) {
    engine::Engine engine;
    engine::ParticleEmitter settings;
    // The cap decides the load: 400 a second over the shortest life of 0.5 s already gives 200
    // particles, the maximum.
    settings.ratePerSecond = 400.0f;
    settings.maxParticles = 200;
    settings.gravity = 2.0f;
    settings.lifetimeMin = 0.5f;
    settings.lifetimeMax = 1.0f;
    for (int i = 0; i < 40; ++i) engine.scene().createObject("effect").addComponent<engine::ParticleSystem>(settings);
    // Two simulated seconds, twice the longest lifetime, so the count starts when effects are full
    // and particles are already being replaced.
    for (int i = 0; i < 120; ++i) engine.step(1.0f / 60.0f);
    const std::uint64_t before = bench::allocationCount();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        engine.step(1.0f / 60.0f);
        ++frames;
    }
    // Summed after timing, to show whether the load was near the intended 40 * 200 = 8000.
    std::size_t particles = 0;
    for (const auto* system : engine.particles().systems()) particles += system->particles().size();
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames));
    state.counters["particles"] = static_cast<double>(particles);
}
BENCHMARK(BM_FrameWith40FullParticleEffects);

}  // namespace

BENCHMARK_MAIN();
