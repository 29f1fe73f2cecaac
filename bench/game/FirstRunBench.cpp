// First runs over 100 seeds on fresh profiles: the share of runs nobody steers that end at the
// first obstacle in the rider's lane, and the share of runs in which a player who makes every
// move the first-run hints show passes the first ten obstacles (and how many it passes in 60 s).
#include "bench/support/ThrowAwayProfile.hpp"
#include "engine/core/Engine.hpp"
#include "game/run/LevelManager.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/shell/hints/HintFollower.hpp"

#include <benchmark/benchmark.h>

namespace {

struct Outcome {
    bool dead = false;
    std::uint32_t passed = 0, passedInLane = 0;
};

Outcome play(std::uint64_t seed, bool followHints, float seconds) {
    bench::ThrowAwayProfile profile;
    engine::Engine engine;
    game::registerGameScenes(engine);
    engine.random().setSeed(seed);
    engine.loadScene("Game");
    game::HintFollower* follower = game::HintFollower::addTo(engine);
    follower->makesMoves = followHints;
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
        engine.step(1.0f / 60.0f);
        if (game::LevelManager::Instance->isGameOver) break;
    }
    return {game::LevelManager::Instance->isGameOver, follower->obstaclesPassed, follower->obstaclesPassedInLane};
}

void FirstRuns(benchmark::State& state) {
    constexpr int seeds = 100;
    for (auto _ : state) {
        int diedAtFirst = 0, passedTen = 0;
        double passedTotal = 0.0;
        for (int seed = 1; seed <= seeds; ++seed) {
            const Outcome alone = play(static_cast<std::uint64_t>(seed), false, 60.0f);
            if (alone.dead && alone.passedInLane == 0) ++diedAtFirst;
            const Outcome guided = play(static_cast<std::uint64_t>(seed), true, 60.0f);
            if (guided.passed >= 10) ++passedTen;
            passedTotal += guided.passed;
        }
        state.counters["unsteered_died_at_first_obstacle_pct"] = 100.0 * diedAtFirst / seeds;
        state.counters["hint_follower_passed_ten_pct"] = 100.0 * passedTen / seeds;
        state.counters["hint_follower_obstacles_in_60s"] = passedTotal / seeds;
    }
}
BENCHMARK(FirstRuns)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
