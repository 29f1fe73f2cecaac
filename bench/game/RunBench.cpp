// The run's costs: one whole frame of the "Game" scene at top speed, filling one piece with
// the lane layout generator, and a pool request as the pool grows (a linear scan of every
// copy). Heap allocations per operation are counted by the bench allocator.
#include "bench/support/CountingAllocator.hpp"
#include "bench/support/ThrowAwayProfile.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/run/ObjectPooler.hpp"
#include "game/run/ObstacleManager.hpp"
#include "game/scenes/GameScenes.hpp"

#include <benchmark/benchmark.h>

namespace {

// The Game scene, started, played until the last level runs at its top speed.
struct RunningGame {
    bench::ThrowAwayProfile profile;
    engine::Engine engine;
    RunningGame() {
        game::registerGameScenes(engine);
        engine.random().setSeed(3);
        engine.loadScene("Game");
        engine.input().keyPress(engine::Key::Start);
        engine.step(1.0f / 60.0f);
        auto& level = *game::LevelManager::Instance;
        auto& data = *game::GameManager::Instance->gameDatafile;
        for (int i = 0; i < 60 * 600 && (data.index + 1 < static_cast<int>(data.levels.size()) || level.movementSpeed < level.maxSpeed); ++i)
            engine.step(1.0f / 60.0f);
    }
};

void BM_RunFrameAtTopSpeed(benchmark::State& state) {
    RunningGame game;
    auto& level = *game::LevelManager::Instance;
    const std::uint64_t before = bench::allocationCount();
    const std::uint64_t recycledBefore = level.piecesRecycled;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        game.engine.step(1.0f / 60.0f);
        ++frames;
    }
    state.counters["speed"] = level.movementSpeed;
    state.counters["objects"] = static_cast<double>(game.engine.scene().objectCount());
    state.counters["recycles_per_1000_frames"] = 1000.0 * static_cast<double>(level.piecesRecycled - recycledBefore) / static_cast<double>(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_RunFrameAtTopSpeed)->Unit(benchmark::kMicrosecond);

void BM_GenerateObstaclesForOnePiece(benchmark::State& state) {
    RunningGame game;
    auto& level = *game::LevelManager::Instance;
    auto& generator = *game::GameManager::Instance->obstacleManager;
    engine::GameObject& piece = *level.groundPlanes.back();
    const std::uint64_t before = bench::allocationCount();
    std::uint64_t placed = 0, pieces = 0;
    for (auto _ : state) {
        generator.generateObstacles(piece, level.currentWorldType);
        placed += generator.obstaclesInChunks[&piece].size();
        ++pieces;
        state.PauseTiming();
        level.resetGroundInfo(piece);
        state.ResumeTiming();
    }
    state.counters["objects_per_piece"] = static_cast<double>(placed) / static_cast<double>(pieces);
    state.counters["allocs_per_piece"] = static_cast<double>(bench::allocationCount() - before) / static_cast<double>(pieces);
}
BENCHMARK(BM_GenerateObstaclesForOnePiece)->Unit(benchmark::kMicrosecond);

// N copies all in use and one free copy of another tag made last: the request scans them all.
void BM_PoolRequestAsThePoolGrows(benchmark::State& state) {
    engine::Engine engine;
    engine.templates().add("Busy", "Busy", [](engine::GameObject&) {});
    engine.templates().add("Wanted", "Wanted", [](engine::GameObject&) {});
    auto& object = engine.scene().createObject("Pool", nullptr, false);
    auto& pool = object.addComponent<game::ObjectPooler>();
    pool.itemsToPool = {{static_cast<std::int32_t>(state.range(0)), "Busy", false}, {1, "Wanted", false}};
    object.setActive(true);
    pool.init();
    for (auto* copy : pool.pooledObjects)
        if (copy->tag() == "Busy") copy->setActive(true);
    const std::uint64_t before = bench::allocationCount();
    std::uint64_t requests = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pool.GetPooledObjectByTag("Wanted"));
        ++requests;
    }
    state.counters["copies"] = static_cast<double>(pool.pooledObjects.size());
    state.counters["allocs_per_request"] = static_cast<double>(bench::allocationCount() - before) / static_cast<double>(requests);
}
BENCHMARK(BM_PoolRequestAsThePoolGrows)->RangeMultiplier(4)->Range(64, 16384)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
