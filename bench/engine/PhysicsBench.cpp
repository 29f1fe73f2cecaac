// Trigger contacts among 500 still volumes and three moving rider volumes, the shape of a
// busy stretch of track.
#include "bench/support/CountingAllocator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/physics/TriggerVolume.hpp"

#include <benchmark/benchmark.h>

namespace {

// Sweeps one rider object along a strip of still items and times the physics step alone, not a
// whole engine frame. Ten full frames run first, so the allocation count starts after the volumes
// have settled. Moving the rider before each step keeps contacts beginning and ending during the
// measurement.
void BM_ContactsAmong500VolumesWithThreeRiderVolumes(benchmark::State& state) {
    engine::Engine engine;
    engine::GameObject& rider = engine.scene().createObject("rider");
    // All three volumes sit on one object, so a single setPosition in the loop moves them
    // together.
    rider.addComponent<engine::TriggerVolume>(glm::vec3(0), glm::vec3(1, 2, 1), true);
    rider.addComponent<engine::TriggerVolume>(glm::vec3(0, 0.5f, 0), glm::vec3(0.8f, 1, 0.8f), true);
    rider.addComponent<engine::TriggerVolume>(glm::vec3(0), glm::vec3(6, 3, 6), true);
    std::vector<engine::GameObject*> items;
    for (int i = 0; i < 500; ++i) {
        engine::GameObject& item = engine.scene().createObject("item");
        // Three columns at x = -2.5, 0 and 2.5, with z growing by 0.8 up to 499 * 0.8 = 399.2.
        item.transform().setPosition({static_cast<float>(i % 3) * 2.5f - 2.5f, 0.5f, static_cast<float>(i) * 0.8f});
        item.addComponent<engine::TriggerVolume>(glm::vec3(0), glm::vec3(1));
        items.push_back(&item);
    }
    float z = 0.0f;
    for (int i = 0; i < 10; ++i) engine.step(1.0f / 60.0f);
    const std::uint64_t before = bench::allocationCount();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        // Climbs to 400.5, just past the last item, then returns to 0 and repeats the sweep.
        z = z > 400.0f ? 0.0f : z + 0.5f;
        rider.transform().setPosition({0, 0.5f, z});
        engine.physics().step(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames));
}
BENCHMARK(BM_ContactsAmong500VolumesWithThreeRiderVolumes);

}  // namespace

BENCHMARK_MAIN();
