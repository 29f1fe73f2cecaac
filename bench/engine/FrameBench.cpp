// One frame of a scene with 2,000 active objects, each with one component that moves its
// transform, and the heap allocations that a steady-state frame makes (counted by replacing
// the global allocator in every benchmark program).
#include "bench/support/CountingAllocator.hpp"
#include "engine/core/Engine.hpp"

#include <benchmark/benchmark.h>

namespace {

class Mover : public engine::Component {
protected:
    void update() override {
        glm::vec3 p = transform().localPosition();
        p.z -= 10.0f * engine().time().deltaTime();
        if (p.z < -100.0f) p.z += 200.0f;
        transform().setLocalPosition(p);
    }
};

void buildMovers(engine::Engine& engine, int count) {
    for (int i = 0; i < count; ++i) {
        auto& object = engine.scene().createObject("mover");
        object.transform().setLocalPosition({static_cast<float>(i % 3) - 1.0f, 0.0f, static_cast<float>(i % 200)});
        object.addComponent<Mover>();
    }
}

void BM_FrameOf2000Movers(benchmark::State& state) {
    engine::Engine engine;
    buildMovers(engine, 2000);
    for (int i = 0; i < 10; ++i) engine.step(1.0f / 60.0f);
    const std::uint64_t before = bench::allocationCount();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        engine.step(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames));
    state.counters["objects"] = 2000;
}
BENCHMARK(BM_FrameOf2000Movers);

}  // namespace

BENCHMARK_MAIN();
