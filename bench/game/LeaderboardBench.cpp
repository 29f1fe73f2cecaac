// What a full leaderboard costs: the server's reply of 25 entries (names in Arabic, Persian,
// Urdu, Latin and mixed scripts) turned into rows plus the one frame that shows them, with
// the heap allocations of both; and a frame of the "Game" menu with that board open.
#include "bench/support/CountingAllocator.hpp"
#include "bench/support/ThrowAwayProfile.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "game/backend/leaderboard/LeaderboardManager.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/scenes/MenuScreen.hpp"
#include "game/shell/menus/MenuMaanager.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

// Builds the reply in memory, so no server is involved. Names repeat every eight entries and the
// index keeps them distinct: entry 8 takes the first name again, as "محمد العلي 8". Scores fall by
// 1000 an entry, from 90000 down to 66000 at entry 24. The last field is true for entry 7 alone.
game::LeaderboardResponse fullBoard() {
    const char* names[] = {"محمد العلي", "Layla", "فاطمة Rose", "زهرا احمدی", "عائشہ خان", "Zoë 🌙", "Omar", "ناصر"};
    game::LeaderboardResponse reply;
    reply.result = "success";
    reply.data.emplace();
    for (int i = 0; i < 25; ++i)
        reply.data->users.push_back({std::string(names[i % 8]) + " " + std::to_string(i), std::to_string(90000 - i * 1000),
                                     "AS", "EG", "", i == 7});
    return reply;
}

// Members are destroyed in reverse order, so the engine goes before the profile it ran on. The
// board pointer is not owned: it points into the engine's scene and is good only while this struct
// lives.
struct OpenBoard {
    bench::ThrowAwayProfile profile;
    engine::Engine engine;
    game::LeaderboardManager* board = nullptr;

    OpenBoard() {
        game::MyUtilities::setFirstEntry();
        game::registerGameScenes(engine);
        engine.loadScene("Game");
        engine.step(1.0f / 60.0f);
        // GameManager::Instance is dereferenced unchecked, so this has to follow the scene load
        // and the first step.
        game::GameManager::Instance->menuManager->showSection("Leaderboard");
        engine.step(1.0f / 60.0f);
        board = engine.scene().find(game::MenuScreen::rootName)->getComponentInChildren<game::LeaderboardManager>(true);
    }
};

void BM_FillTheBoardWith25Rows(benchmark::State& state) {
    OpenBoard open;
    const game::LeaderboardResponse reply = fullBoard();
    double micros = 0.0;
    std::uint64_t allocations = 0;
    std::uint64_t fills = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::allocationCount();
        const auto started = std::chrono::steady_clock::now();
        // Calling the success handler directly leaves the request out of the timing. The step
        // belongs inside it, because the figure covers the fill and the frame that shows it.
        open.board->onLeaderboardSuccess(reply);
        open.engine.step(1.0f / 60.0f);
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
        allocations += bench::allocationCount() - before;
        ++fills;
    }
    state.counters["rows"] = static_cast<double>(open.board->rows.size());
    state.counters["fill_and_frame_us"] = micros / static_cast<double>(fills);
    state.counters["allocs_per_fill"] = static_cast<double>(allocations) / static_cast<double>(fills);
}

void BM_FrameWithTheFullBoardOpen(benchmark::State& state) {
    OpenBoard open;
    open.board->onLeaderboardSuccess(fullBoard());
    open.engine.step(1.0f / 60.0f);
    // Counting starts after the fill and its first frame, so their one-off allocations stay out of
    // the per-frame average.
    const std::uint64_t before = bench::allocationCount();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        open.engine.step(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames);
}

}  // namespace

// MinTime makes the library raise the iteration count until a run lasts long enough, so the
// function can be called several times, each with a new OpenBoard.
BENCHMARK(BM_FillTheBoardWith25Rows)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_FrameWithTheFullBoardOpen)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

BENCHMARK_MAIN();
