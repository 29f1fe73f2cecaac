// The game's budgets: the logic frame of the whole "Game" scene at top speed with power-ups
// running, beside a bare walk over the same objects and transforms (the ratio is printed), the
// same frame with the pool twice as large (a frame should cost what plays, not what waits), the
// heap allocations of a ten-minute headless run in steady state, and the parsing of lane
// strings.
#include "bench/support/CountingAllocator.hpp"
#include "bench/support/RunningGame.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "game/missions/MissionManager.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LaneToken.hpp"
#include "game/run/LevelManager.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>

namespace {

struct SteadyGame : bench::RunningGame {
    explicit SteadyGame(int poolTimes = 1) : bench::RunningGame(11, true, poolTimes) {}

    // A player's hand: an arrow key every half second (lane changes, jumps, crouches) and a
    // pointer stroke every second and a half, so the rider's moves and the swipe recogniser are
    // part of the frames measured.
    void steer(int frame) {
        static constexpr engine::Key keys[] = {engine::Key::Left, engine::Key::Up,   engine::Key::Right,
                                               engine::Key::Down, engine::Key::Right, engine::Key::Left};
        engine::Input& input = engine.input();
        if (frame % 30 == 0) input.keyPress(keys[(frame / 30) % 6]);
        const int strokeFrame = frame % 90;
        if (strokeFrame == 0) input.pointerPress({640.0f, 360.0f});
        if (strokeFrame == 2) input.pointerMove({640.0f, 120.0f});
        if (strokeFrame == 3) input.pointerRelease({640.0f, 120.0f});
    }

    // Visits every object once and reads its world position: the least a frame must do.
    float bareWalk() {
        float sum = 0.0f;
        for (const auto& object : engine.scene().objects())
            if (object->activeInHierarchy()) sum += object->transform().position().z;
        return sum;
    }
};

// Frames as the benchmark asks for them, then as many bare walks; both timed on the wall clock.
// Gives the frames' wall time in microseconds.
struct FrameTimes {
    double frameMicros;
    double framesMicros;
};
// `afterFrames` runs between the two, to take what the frames left before the walks go on.
FrameTimes measureFrameBesideWalk(benchmark::State& state, SteadyGame& game,
                                  const std::function<void()>& afterFrames = {}) {
    std::uint64_t frames = 0;
    const auto framesStarted = std::chrono::steady_clock::now();
    for (auto _ : state) {
        game.step();
        ++frames;
    }
    const double frameMicros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - framesStarted).count() /
        static_cast<double>(frames);
    if (afterFrames) afterFrames();
    const auto started = std::chrono::steady_clock::now();
    float sink = 0.0f;
    for (std::uint64_t i = 0; i < frames; ++i) sink += game.bareWalk();
    benchmark::DoNotOptimize(sink);
    const double walkMicros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count() /
        static_cast<double>(frames);
    state.counters["bare_walk_us"] = walkMicros;
    state.counters["objects"] = static_cast<double>(game.engine.scene().objectCount());
    state.counters["active"] = static_cast<double>(game.engine.scene().activeObjectCount());
    state.counters["update_hooks"] = static_cast<double>(game.engine.scene().updateHookCount());
    state.counters["late_hooks"] = static_cast<double>(game.engine.scene().lateUpdateHookCount());
    state.counters["speed"] = game::LevelManager::Instance->movementSpeed;
    state.counters["frame_over_walk"] = frameMicros / walkMicros;
    std::size_t running = 0;
    for (const game::RunTimeSkill& record : game::GameManager::Instance->skillManager->currentSkills) running += record.isActive;
    state.counters["powerups_running"] = static_cast<double>(running);
    return {frameMicros, frameMicros * static_cast<double>(frames)};
}

void BM_LogicFrameBesideABareWalk(benchmark::State& state) {
    SteadyGame game;
    measureFrameBesideWalk(state, game);
}
BENCHMARK(BM_LogicFrameBesideABareWalk)->Unit(benchmark::kMicrosecond);

// The same frame with twice the copies in the pool: the extra ones never leave it.
void BM_LogicFrameWithThePoolDoubled(benchmark::State& state) {
    SteadyGame game(2);
    measureFrameBesideWalk(state, game);
}
BENCHMARK(BM_LogicFrameWithThePoolDoubled)->Unit(benchmark::kMicrosecond);

// The same with both distance missions of the day open: they report at every score change
// and each report is a write of the preference store, so this is the dearest frame. It is
// shown beside the plain frame of the same game just before, and with the disk syncs a second
// the store made meanwhile (its writes are synced in the background, not one by one).
void BM_LogicFrameWithDistanceMissionsOpen(benchmark::State& state) {
    SteadyGame game;
    constexpr int plainFrames = 20000;
    const auto plainStarted = std::chrono::steady_clock::now();
    for (int i = 0; i < plainFrames; ++i) game.step();
    const double plainMicros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - plainStarted).count() / plainFrames;
    game::MissionManager& missions = *game::GameManager::Instance->missionManager;
    game::MyUtilities::preferences().setString(missions.missionsKey,
                                               "TravelDistancePerDay,TravelDistancePerMatch,CollectCoins");
    missions.getcurrentMissions();
    for (game::RuntimeMission& mission : missions.currentMissions) {
        mission.target = std::numeric_limits<std::int32_t>::max();
        mission.isCompleted = false;
    }
    // Counted from a sync, as a run starts after the last one's game over synced the store.
    game.profile.preferences->flush();
    const std::uint64_t syncsBefore = game.profile.preferences->syncCount();
    const int scoreBefore = game::LevelManager::Instance->score;
    std::uint64_t syncsAfter = 0;
    const FrameTimes times =
        measureFrameBesideWalk(state, game, [&] { syncsAfter = game.profile.preferences->syncCount(); });
    // Near one score change a frame, each a write of both missions' progress.
    state.counters["score_changes_per_frame"] =
        static_cast<double>(game::LevelManager::Instance->score - scoreBefore) / static_cast<double>(state.iterations());
    state.counters["missions_open"] = static_cast<double>(missions.currentMissions.size());
    state.counters["plain_frame_us"] = plainMicros;
    state.counters["over_plain"] = times.frameMicros / plainMicros;
    state.counters["disk_syncs_per_s"] =
        static_cast<double>(syncsAfter - syncsBefore) / (times.framesMicros * 1e-6);
}
// Frames enough for the syncs a second to be counted over a few syncs, and few enough that
// they, the climb to top speed and the plain frames end before the unsteered run stops scoring
// (after some 190,000 frames).
BENCHMARK(BM_LogicFrameWithDistanceMissionsOpen)->Iterations(150000)->Unit(benchmark::kMicrosecond);

// Ten minutes of steered play at 60 frames a second after the climb to top speed, power-ups
// running; every allocation of the run is counted.
void BM_TenMinuteRunAllocations(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        SteadyGame game;
        state.ResumeTiming();
        const std::uint64_t before = bench::allocationCount();
        const std::uint64_t cppBefore = bench::cppAllocationCount();
        constexpr int frames = 60 * 600;
        for (int i = 0; i < frames; ++i) {
            game.steer(i);
            game.step();
        }
        const std::uint64_t made = bench::allocationCount() - before;
        const std::uint64_t cppMade = bench::cppAllocationCount() - cppBefore;
        state.counters["allocs_total"] = static_cast<double>(made);
        state.counters["allocs_per_frame"] = static_cast<double>(made) / frames;
        // What is left of the total is SQLite's, inside the durable preference writes the run
        // makes (mission progress, power-ups used, the golden note's clock).
        state.counters["cpp_allocs_total"] = static_cast<double>(cppMade);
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
