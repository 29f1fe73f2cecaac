// Rendering of the game's synthesized sounds: every clip from a fresh catalogue (what the
// window pays once at start-up), each clip alone, and building the catalogue, which is all the
// headless game pays since it only asks for lengths.
#include "bench/support/CountingAllocator.hpp"
#include "game/shell/sound/SoundDesign.hpp"

#include <benchmark/benchmark.h>

namespace {

// Each benchmark constructs a new SoundDesign inside the timed loop, so an iteration pays for
// building the catalogue as well as for what it asks of it. The first asks for one duration, the
// second renders each name the catalogue lists, and the third renders the single clip named at its
// registration. DoNotOptimize keeps the compiler from dropping results that nothing else reads.
void BM_BuildCatalogue(benchmark::State& state) {
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        game::SoundDesign design;
        benchmark::DoNotOptimize(design.duration("backgroundMusicClip"));
    }
    // The total from before the loop is subtracted and the rest averaged, so 500 allocations over
    // 10 iterations show as 50.
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench::allocationCount() - before) /
                                                  static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BuildCatalogue)->Unit(benchmark::kMicrosecond);

void BM_RenderAllClips(benchmark::State& state) {
    double seconds = 0.0;
    for (auto _ : state) {
        game::SoundDesign design;
        // Set back on each pass, so that after the loop it holds the length of one catalogue and
        // not a sum over the iterations.
        seconds = 0.0;
        for (const std::string& name : design.names()) {
            benchmark::DoNotOptimize(design.render(name).data());
            seconds += design.duration(name);
        }
    }
    state.counters["audio_seconds"] = seconds;
    // kIsRate divides by the measured time: 60 s of audio rendered 10 times in 2 s gives 300.
    state.counters["realtime_factor"] = benchmark::Counter(seconds * static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderAllClips)->Unit(benchmark::kMillisecond);

void BM_RenderOneClip(benchmark::State& state, const char* name) {
    for (auto _ : state) {
        game::SoundDesign design;
        benchmark::DoNotOptimize(design.render(name).data());
    }
}
BENCHMARK_CAPTURE(BM_RenderOneClip, coin, "coinEffectClip")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderOneClip, lamp, "lampClip")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderOneClip, background, "backgroundMusicClip")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderOneClip, ney, "noteClip1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderOneClip, qanun, "noteClip2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderOneClip, oud, "noteClip3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderOneClip, hijazOnA, "noteClip4")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderOneClip, golden, "goldenNoteClip")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
