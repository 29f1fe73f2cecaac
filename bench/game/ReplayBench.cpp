// Playing run records back, as the server's check of a score will: a steered run of about 73 s
// (recorded once from tests/game/verify/steered-run-seed3.txt) is loaded on a fresh profile and
// played to its end, scene load included, and the figure is game seconds per CPU second. The
// record sizes per minute of play are printed for that run (key presses only) and for a touch
// run that strokes once a second with ten pointer moves a stroke, as a finger in the window does.
#include "bench/support/CountingAllocator.hpp"
#include "bench/support/ThrowAwayProfile.hpp"
#include "engine/core/HeadlessRunner.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/verify/RunRecorder.hpp"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

const char* const steeredScript = PROJECT_SOURCE_DIR "/tests/game/verify/steered-run-seed3.txt";

// Runs the engine through the runner with the recorder's hooks for that many frames.
void play(engine::Engine& engine, game::RunRecorder& recorder, std::uint64_t frames, const std::string& inputs) {
    engine::RunnerOptions options;
    options.seed = 3;
    options.frames = frames;
    options.inputsPath = inputs;
    engine::HeadlessRunner runner(engine, options);
    runner.setHooks({.beforeFrame = [&](std::uint64_t) { recorder.feedDue(); },
                     .fed = [&](const engine::InputScript::Event& event) { recorder.note(event); },
                     .afterFrame = [&](std::uint64_t) {
                         recorder.afterStep();
                         return true;
                     }});
    std::string error;
    if (!runner.run(error)) std::fprintf(stderr, "replay bench: %s\n", error.c_str());
}

const game::RunRecord& steeredRecord() {
    static const game::RunRecord record = [] {
        bench::ThrowAwayProfile profile;
        engine::Engine engine;
        game::registerGameScenes(engine);
        game::RunRecorder recorder(engine, 3, "");
        play(engine, recorder, 90 * 60, steeredScript);
        return recorder.current();
    }();
    return record;
}

void BM_ReplayRecordedRun(benchmark::State& state) {
    const game::RunRecord& record = steeredRecord();
    bool matched = true;
    for (auto _ : state) {
        bench::ThrowAwayProfile profile;
        engine::Engine engine;
        game::registerGameScenes(engine);
        game::RunRecorder recorder(engine, record);
        play(engine, recorder, record.endStep, "");
        matched = matched && recorder.playbackMatched();
    }
    const double gameSeconds = record.endStep / 60.0;
    state.counters["game_s_per_cpu_s"] =
        benchmark::Counter(gameSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["game_s"] = gameSeconds;
    state.counters["matched"] = matched ? 1 : 0;
}
BENCHMARK(BM_ReplayRecordedRun)->Unit(benchmark::kMillisecond);

void BM_RecordSize(benchmark::State& state) {
    const game::RunRecord& steered = steeredRecord();
    game::RunRecord touch = steered;
    touch.events.clear();
    touch.endStep = 10 * 60 * 60;
    // Strokes of varied place, direction, length and pace (a fixed sequence, so the figure
    // repeats), since zlib would fold a strictly periodic stroke to almost nothing.
    std::uint32_t draw = 12345;
    const auto next = [&draw](std::uint32_t below) {
        draw = draw * 1664525u + 1013904223u;
        return (draw >> 8) % below;
    };
    for (std::uint32_t second = 0; second < 600; ++second) {
        const glm::vec2 from{static_cast<float>(300 + next(680)), static_cast<float>(150 + next(420))};
        const glm::vec2 direction = next(2) ? glm::vec2(next(2) ? 1.0f : -1.0f, 0.0f) : glm::vec2(0.0f, next(2) ? 1.0f : -1.0f);
        const std::uint32_t start = second * 60 + next(30);
        glm::vec2 at = from;
        const auto add = [&](game::RunEvent::Kind kind, std::uint32_t step) {
            game::RunEvent event = game::RunEvent::at(kind, at);
            event.step = step;
            touch.events.push_back(event);
        };
        add(game::RunEvent::Kind::PointerPress, start);
        add(game::RunEvent::Kind::UiDown, start);
        for (std::uint32_t move = 1; move <= 10; ++move) {
            at += direction * static_cast<float>(20 + next(25)) + glm::vec2(static_cast<float>(next(7)) - 3.0f, static_cast<float>(next(7)) - 3.0f);
            add(game::RunEvent::Kind::PointerMove, start + move);
        }
        add(game::RunEvent::Kind::PointerRelease, start + 11);
        add(game::RunEvent::Kind::UiUp, start + 11);
    }
    // The same strokes where a finger's place is a fraction of the window, as touches were
    // before the window put them on its pixels.
    game::RunRecord fractional = touch;
    for (game::RunEvent& event : fractional.events) event.position += glm::vec2(0.37f, 0.61f);
    std::size_t steeredBytes = 0, touchBytes = 0, fractionalBytes = 0;
    for (auto _ : state) {
        steeredBytes = steered.encode().size();
        touchBytes = touch.encode().size();
        fractionalBytes = fractional.encode().size();
        benchmark::DoNotOptimize(touchBytes);
    }
    state.counters["steered_bytes_per_min"] = static_cast<double>(steeredBytes) / (steered.endStep / 3600.0);
    state.counters["touch_bytes_per_min"] = static_cast<double>(touchBytes) / 10.0;
    state.counters["touch_10min_bytes"] = static_cast<double>(touchBytes);
    state.counters["touch_subpixel_10min_bytes"] = static_cast<double>(fractionalBytes);
    state.counters["profile_entries"] = static_cast<double>(steered.profile.size());
}
BENCHMARK(BM_RecordSize)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
