// The game's budgets: the logic frame of the whole "Game" scene at top speed beside a bare walk
// over the same objects and transforms (the ratio is printed), the heap allocations of a
// ten-minute headless run in steady state, and the parsing of lane strings.
#include "bench/support/CountingAllocator.hpp"
#include "bench/support/ThrowAwayProfile.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LaneToken.hpp"
#include "game/run/LevelManager.hpp"
#include "game/scenes/GameScenes.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr float frameTime = 1.0f / 60.0f;

// A throw-away profile and the Game scene, started and played until the last level runs at
// its top speed.
struct SteadyGame {
    bench::ThrowAwayProfile profile;
    engine::Engine engine;

    SteadyGame() {
        game::registerGameScenes(engine);
        engine.random().setSeed(11);
        engine.loadScene("Game");
        engine.input().keyPress(engine::Key::Start);
        engine.step(frameTime);
        auto& level = *game::LevelManager::Instance;
        auto& data = *game::GameManager::Instance->gameDatafile;
        for (int i = 0; i < 60 * 600 && (data.index + 1 < static_cast<int>(data.levels.size()) ||
                                         level.movementSpeed < level.maxSpeed);
             ++i)
            engine.step(frameTime);
    }

    // Visits every object once and reads its world position: the least a frame must do.
    float bareWalk() {
        float sum = 0.0f;
        for (const auto& object : engine.scene().objects())
            if (object->activeInHierarchy()) sum += object->transform().position().z;
        return sum;
    }
};

void BM_LogicFrameBesideABareWalk(benchmark::State& state) {
    SteadyGame game;
    std::uint64_t frames = 0;
    const auto framesStarted = std::chrono::steady_clock::now();
    for (auto _ : state) {
        game.engine.step(frameTime);
        ++frames;
    }
    const double frameMicros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - framesStarted).count() /
        static_cast<double>(frames);
    const auto started = std::chrono::steady_clock::now();
    float sink = 0.0f;
    for (std::uint64_t i = 0; i < frames; ++i) sink += game.bareWalk();
    benchmark::DoNotOptimize(sink);
    const double walkMicros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count() /
        static_cast<double>(frames);
    state.counters["bare_walk_us"] = walkMicros;
    state.counters["objects"] = static_cast<double>(game.engine.scene().objectCount());
    state.counters["speed"] = game::LevelManager::Instance->movementSpeed;
    state.counters["frame_over_walk"] = frameMicros / walkMicros;
}
BENCHMARK(BM_LogicFrameBesideABareWalk)->Unit(benchmark::kMicrosecond);

// Ten minutes of play at 60 frames a second after the climb to top speed; every allocation of
// the run is counted.
void BM_TenMinuteRunAllocations(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        SteadyGame game;
        state.ResumeTiming();
        const std::uint64_t before = bench::allocationCount();
        constexpr int frames = 60 * 600;
        for (int i = 0; i < frames; ++i) game.engine.step(frameTime);
        const std::uint64_t made = bench::allocationCount() - before;
        state.counters["allocs_total"] = static_cast<double>(made);
        state.counters["allocs_per_frame"] = static_cast<double>(made) / frames;
        state.counters["pieces_recycled"] = static_cast<double>(game::LevelManager::Instance->piecesRecycled);
    }
}
BENCHMARK(BM_TenMinuteRunAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ParseOneLane(benchmark::State& state) {
    const std::string lane =
        "- - - 4 - - - - 12 - - - 26 - - - - - - - 6* - - - - 5 - - - - - - - 28 - - - - - 3 - - - - - -";
    for (auto _ : state) {
        int obstacles = 0;
        for (const std::string_view token : game::LaneToken::split(lane))
            if (game::LaneToken::read(token).kind == game::LaneToken::Kind::Obstacle) ++obstacles;
        benchmark::DoNotOptimize(obstacles);
    }
}
BENCHMARK(BM_ParseOneLane)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
