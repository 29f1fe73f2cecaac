// Frames with 500 tweens running (moves, turns, scales, floats and paths across 500 objects)
// and frames that kill and restart 500 tweens, with the heap allocations each frame makes.
#include "bench/support/CountingAllocator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Measures two loads on the same 500 objects: tweens that keep running, and tweens killed and
// started again every frame. The object's index picks its kind of tween, so both benchmarks and
// every restart use the same even mix. Each benchmark warms up its engine before it notes the
// allocation count.
constexpr int kTweens = 500;
// At 1/60 s a step this lasts about 60 million steps, so tweens do not run out while frames are
// being measured.
constexpr float kLongTween = 1.0e6f;

class Holder : public engine::Component {
public:
    float opacity = 0.0f;
};

std::vector<engine::GameObject*> buildObjects(engine::Engine& engine) {
    std::vector<engine::GameObject*> objects;
    for (int i = 0; i < kTweens; ++i) {
        auto& object = engine.scene().createObject("tweened");
        // Every object gets a Holder, though only indices with i % 5 == 3 use it; startTween
        // dereferences getComponent without a null check and relies on this.
        object.addComponent<Holder>();
        objects.push_back(&object);
    }
    return objects;
}

void startTween(engine::Engine& engine, engine::GameObject& object, int i, float duration) {
    engine::TweenSystem& tweens = engine.tweens();
    engine::Transform& t = object.transform();
    // Gives 100 objects to each of the five kinds; index 7, for example, has remainder 2 and
    // scales, while remainder 4 falls to the default and follows a path.
    switch (i % 5) {
        case 0: tweens.move(t, {1, 2, 3}, duration); break;
        case 1: tweens.rotate(t, {0, 90, 0}, duration); break;
        case 2: tweens.scale(t, 2.0f, duration); break;
        case 3: tweens.value(object, object.getComponent<Holder>()->opacity, 1.0f, duration); break;
        default: {
            engine::PathOptions options;
            options.lookAhead = 0.01f;
            tweens.path(t, {{0, 1, 1}, {0, 2, 2}, {0, 4, 1}, {0, 4, -1}}, duration, options);
        }
    }
}

void BM_FrameWith500Tweens(benchmark::State& state) {
    engine::Engine engine;
    const auto objects = buildObjects(engine);
    for (int i = 0; i < kTweens; ++i) startTween(engine, *objects[static_cast<std::size_t>(i)], i, kLongTween);
    for (int i = 0; i < 10; ++i) engine.step(1.0f / 60.0f);
    const std::uint64_t before = bench::allocationCount();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        engine.step(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames));
    // Read after the loop, to show how many tweens the timed frames really carried.
    state.counters["tweens"] = static_cast<double>(engine.tweens().activeCount());
}
BENCHMARK(BM_FrameWith500Tweens);

void BM_FrameKillingAndRestarting500Tweens(benchmark::State& state) {
    engine::Engine engine;
    const auto objects = buildObjects(engine);
    // One round is a kill and a start for each object, then a single step, so the timed figure
    // covers all three.
    const auto restartAll = [&] {
        for (int i = 0; i < kTweens; ++i) {
            engine::GameObject& object = *objects[static_cast<std::size_t>(i)];
            engine.tweens().killTweensOf(object.transform());
            // Half a second is 30 steps and a round makes only one, so a transform's tween is
            // still running when the next round kills it.
            startTween(engine, object, i, 0.5f);
        }
        engine.step(1.0f / 60.0f);
    };
    // The first rounds make the slots for 500 tweens and their storage; the steady state
    // starts after them.
    for (int i = 0; i < 300; ++i) restartAll();
    // Taken after 300 rounds, which is 5 simulated seconds or ten times a tween's length.
    const std::uint64_t before = bench::allocationCount();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        restartAll();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames));
}
BENCHMARK(BM_FrameKillingAndRestarting500Tweens);

}  // namespace

BENCHMARK_MAIN();
