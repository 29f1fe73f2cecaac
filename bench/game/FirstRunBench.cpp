// First runs over 100 seeds on fresh profiles: the share of runs nobody steers that end at the
// first obstacle in the rider's lane, and the share of runs in which a player who makes every
// move the first-run hints show passes the first ten obstacles (and how many it passes in 60 s).
// Then whole runs of that player over seeds 1 to 20: the median time it survives and what
// ended its runs.
#include "bench/support/ThrowAwayProfile.hpp"
#include "engine/core/Engine.hpp"
#include "game/run/LevelManager.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/shell/hints/HintFollower.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Outcome {
    bool dead = false;
    std::uint32_t passed = 0, passedInLane = 0;
    float seconds = 0.0f;
    std::string endedBy;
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
        if (game::LevelManager::Instance->isGameOver) {
            // One more frame for the follower to see what ended the run.
            engine.step(1.0f / 60.0f);
            break;
        }
    }
    return {game::LevelManager::Instance->isGameOver, follower->obstaclesPassed, follower->obstaclesPassedInLane,
            follower->secondsAlive, follower->endedBy};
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

void FollowedRuns(benchmark::State& state) {
    constexpr int seeds = 20;
    constexpr float limit = 400.0f;
    for (auto _ : state) {
        std::vector<float> survived;
        std::map<std::string, int> ends;
        for (int seed = 1; seed <= seeds; ++seed) {
            const Outcome run = play(static_cast<std::uint64_t>(seed), true, limit);
            survived.push_back(run.seconds);
            ++ends[run.dead ? run.endedBy : "still riding at " + std::to_string(static_cast<int>(limit)) + " s"];
        }
        std::sort(survived.begin(), survived.end());
        const double median = (survived[seeds / 2 - 1] + survived[seeds / 2]) / 2.0;
        std::vector<std::pair<int, std::string>> byCount;
        for (const auto& [tag, count] : ends) byCount.emplace_back(count, tag);
        std::sort(byCount.rbegin(), byCount.rend());
        std::string line;
        for (const auto& [count, tag] : byCount) line += (line.empty() ? "" : ", ") + tag + " " + std::to_string(count);
        std::printf("hint follower, seeds 1-%d: median %.1f s (shortest %.1f s, longest %.1f s); ended by %s\n", seeds,
                    median, survived.front(), survived.back(), line.c_str());
        state.counters["median_survival_s"] = median;
        state.counters["most_common_end_count"] = byCount.front().first;
        state.counters["wheel_ends"] = ends["Obstacle_Wheel"];
    }
}
BENCHMARK(FollowedRuns)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
