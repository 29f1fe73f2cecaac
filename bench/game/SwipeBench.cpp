// The swipe recogniser: one stroke (press, two moves, release) over four frames of a scene
// that holds only the recogniser and a started run, so the figure is the recogniser's and the
// frame's own cost. Heap allocations per stroke are counted by the bench allocator.
#include "bench/support/CountingAllocator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "game/player/SwipeManager.hpp"
#include "game/run/LevelManager.hpp"

#include <benchmark/benchmark.h>

namespace {

void BM_SwipeStroke(benchmark::State& state) {
    engine::Engine engine;
    auto& level = engine.scene().createObject("Level").addComponent<game::LevelManager>();
    level.isStarted = true;
    auto& swipes = engine.scene().createObject("Swipes").addComponent<game::SwipeManager>();
    std::uint64_t recognised = 0;
    for (auto* event : {&swipes.OnSwipeLeft, &swipes.OnSwipeRight, &swipes.OnSwipeUp, &swipes.OnSwipeDown})
        event->push_back([&recognised] { ++recognised; });
    constexpr float dt = 1.0f / 60.0f;
    engine.step(dt);
    engine::Input& input = engine.input();
    const std::uint64_t before = bench::allocationCount();
    std::uint64_t strokes = 0;
    for (auto _ : state) {
        const float direction = strokes % 2 == 0 ? -1.0f : 1.0f;
        input.pointerPress({640.0f, 400.0f});
        engine.step(dt);
        input.pointerMove({640.0f + direction * 150.0f, 400.0f});
        engine.step(dt);
        input.pointerMove({640.0f + direction * 300.0f, 400.0f});
        engine.step(dt);
        input.pointerRelease({640.0f + direction * 300.0f, 400.0f});
        engine.step(dt);
        ++strokes;
    }
    state.counters["swipes_per_stroke"] = static_cast<double>(recognised) / static_cast<double>(strokes);
    state.counters["allocs_per_stroke"] =
        static_cast<double>(bench::allocationCount() - before) / static_cast<double>(strokes);
}
BENCHMARK(BM_SwipeStroke)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
