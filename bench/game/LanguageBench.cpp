// What the Arabic interface costs: a frame of the home menu with the settings open (the logic
// step and the UI's layout and draw list, as the window asks for them each frame) in English
// and in Arabic, mirrored, with the heap allocations of each; and the frame of a switch (the
// click on the language button and the one frame that lays every text out again).
#include "bench/support/CountingAllocator.hpp"
#include "bench/support/ThrowAwayProfile.hpp"
#include "engine/core/Engine.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/scenes/MenuScreen.hpp"
#include "game/shell/menus/Language.hpp"
#include "game/text/Strings.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

struct SettingsOpen {
    bench::ThrowAwayProfile profile;
    engine::Engine engine;

    explicit SettingsOpen(std::string_view language) {
        game::MyUtilities::setFirstEntry();
        game::MyUtilities::setBestScore(1450);
        game::Language::setOverride(language);
        game::registerGameScenes(engine);
        engine.loadScene("Game");
        frame();
        engine.ui().clickByName("Settings");
        for (int i = 0; i < 10; ++i) frame();
    }
    ~SettingsOpen() {
        game::Language::clearOverride();
        game::Strings::current().setLanguage(std::string(game::Language::english));
    }
    std::size_t frame() {
        engine.step(1.0f / 60.0f);
        return engine.ui().drawList().size();
    }
};

void BM_MenuFrame(benchmark::State& state, std::string_view language) {
    SettingsOpen menu(language);
    const std::uint64_t before = bench::allocationCount();
    std::uint64_t frames = 0;
    std::size_t items = 0;
    for (auto _ : state) {
        items = menu.frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames);
    state.counters["ui_items"] = static_cast<double>(items);
    state.counters["right_to_left"] = menu.engine.ui().isRightToLeft() ? 1.0 : 0.0;
}

void BM_SwitchFrame(benchmark::State& state) {
    SettingsOpen menu(game::Language::english);
    double total = 0.0;
    std::uint64_t switches = 0;
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        menu.engine.ui().clickByName(game::MenuScreen::languageButton);
        menu.frame();
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
        ++switches;
    }
    state.counters["switch_frame_us"] = total / static_cast<double>(switches);
    state.counters["allocs_per_switch"] = static_cast<double>(bench::allocationCount() - before) / static_cast<double>(switches);
}

}  // namespace

BENCHMARK_CAPTURE(BM_MenuFrame, English, game::Language::english)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_MenuFrame, Arabic, game::Language::arabic)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_SwitchFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

BENCHMARK_MAIN();
