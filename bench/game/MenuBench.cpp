// What the menus cost: the logic frame of "Game" at top speed with the menu, its heads-up
// display and its hidden panels built, beside the same frame with the menu taken out of the
// scene (the difference is the menu's whole share of a running frame), with the heap
// allocations of each; and opening a section from the home menu, the first time (its rows
// are built) and after, each as the click plus the one frame that shows it.
#include "bench/support/CountingAllocator.hpp"
#include "bench/support/RunningGame.hpp"
#include "bench/support/ThrowAwayProfile.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "game/shell/menus/SkillPowerupPanel.hpp"
#include "game/run/GameManager.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/scenes/MenuScreen.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void measureFrames(benchmark::State& state, bench::RunningGame& game) {
    const std::uint64_t before = bench::allocationCount();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        game.step();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames);
    state.counters["objects"] = static_cast<double>(game.engine.scene().objectCount());
    state.counters["live_ui_elements"] = static_cast<double>(game.engine.ui().liveElementCount());
}

void BM_LogicFrameWithTheMenus(benchmark::State& state) {
    bench::RunningGame game(11, true);
    measureFrames(state, game);
}

void BM_LogicFrameWithoutTheMenus(benchmark::State& state) {
    bench::RunningGame game(11, true);
    game::GameManager& gm = *game::GameManager::Instance;
    gm.menuManager = nullptr;
    gm.missionDropdownPanel = nullptr;
    gm.missionPanel = nullptr;
    gm.skillPowerupPanel = nullptr;
    for (const char* root : {game::MenuScreen::rootName, "FocusCanvas"})
        if (engine::GameObject* object = game.engine.scene().find(root)) game.engine.scene().destroy(*object);
    game.step();
    measureFrames(state, game);
}

// Click and frame, timed together: what a player waits for between the tap and the panel.
double openMicros(engine::Engine& engine, const char* section) {
    const auto started = std::chrono::steady_clock::now();
    engine.ui().clickByName(section);
    engine.step(1.0f / 60.0f);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
}

void BM_OpenASectionFromHome(benchmark::State& state) {
    bench::ThrowAwayProfile profile;
    engine::Engine engine;
    game::registerGameScenes(engine);
    engine.loadScene("Game");
    engine.step(1.0f / 60.0f);
    const double first = openMicros(engine, "Powerups");
    state.counters["first_open_us"] = first;
    state.counters["rows_after_first_frame"] =
        static_cast<double>(game::GameManager::Instance->skillPowerupPanel->rows.size());
    openMicros(engine, "Home");
    double total = 0.0;
    std::uint64_t opens = 0;
    for (auto _ : state) {
        total += openMicros(engine, "Powerups");
        openMicros(engine, "Home");
        ++opens;
    }
    state.counters["open_us"] = total / static_cast<double>(opens);
}

}  // namespace

BENCHMARK(BM_LogicFrameWithTheMenus)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(BM_LogicFrameWithoutTheMenus)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(BM_OpenASectionFromHome)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

BENCHMARK_MAIN();
