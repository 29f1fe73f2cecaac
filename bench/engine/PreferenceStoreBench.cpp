// Cost of the preference store's operations as the game uses them: a write safe against a
// crash (the missions write one per frame while a distance mission runs), a read, and a batch
// of the size of the progress merge.
#include "engine/store/PreferenceStore.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class ScratchProfile {
public:
    ScratchProfile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lantern-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) root = pattern;
    }
    ~ScratchProfile() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    ScratchProfile(const ScratchProfile&) = delete;
    ScratchProfile& operator=(const ScratchProfile&) = delete;
    const std::filesystem::path& path() const { return root; }

private:
    std::filesystem::path root;
};

// Writes back to back, far faster than the store's thread takes them into the file: past the
// first few thousand the writer waits for that, so this is the store's throughput.
void WriteOneInt(benchmark::State& state) {
    const ScratchProfile profile;
    engine::PreferenceStore store(profile.path());
    std::int32_t value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store.setInt("TravelDistancePerMatch", ++value));
}
BENCHMARK(WriteOneInt)->Unit(benchmark::kMicrosecond);

// As many writes as a long stretch of play makes between two syncs: what one write costs the
// frame that makes it.
void WriteOneIntBetweenSyncs(benchmark::State& state) {
    const ScratchProfile profile;
    engine::PreferenceStore store(profile.path());
    std::int32_t value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store.setInt("TravelDistancePerMatch", ++value));
}
BENCHMARK(WriteOneIntBetweenSyncs)->Iterations(5000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void ReadOneInt(benchmark::State& state) {
    const ScratchProfile profile;
    engine::PreferenceStore store(profile.path());
    for (int i = 0; i < 200; ++i) store.setInt("key" + std::to_string(i), i);
    store.setInt("Coins", 1234);
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt("Coins"));
}
BENCHMARK(ReadOneInt)->Unit(benchmark::kMicrosecond);

void ReadOneString(benchmark::State& state) {
    const ScratchProfile profile;
    engine::PreferenceStore store(profile.path());
    store.setString("CurrentMission", "CollectCoins,TravelDistancePerMatch,JumpTimes");
    for (auto _ : state) benchmark::DoNotOptimize(store.getString("CurrentMission"));
}
BENCHMARK(ReadOneString)->Unit(benchmark::kMicrosecond);

// The progress merge stores one key per owned board and character, then flushes once.
void WriteThirtyFiveKeysInOneBatch(benchmark::State& state) {
    const ScratchProfile profile;
    engine::PreferenceStore store(profile.path());
    // A changing value, as a write of the value already stored leaves no page to flush.
    std::int32_t round = 0;
    for (auto _ : state) {
        ++round;
        store.batch([&] {
            for (int i = 0; i < 35; ++i) store.setInt("Item" + std::to_string(i), round);
        });
    }
}
BENCHMARK(WriteThirtyFiveKeysInOneBatch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
