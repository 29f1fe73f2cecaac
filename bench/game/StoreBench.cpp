// The prize wheel and the store: one whole spin of the wheel, frame by frame in a scene that
// holds only the wheel's panel (heap allocations counted over the spin, time per frame), and
// building the store's 35 rows from the catalogues.
#include "bench/support/CountingAllocator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiRect.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/scenes/StoreScreen.hpp"
#include "game/scenes/WheelScreen.hpp"
#include "game/store/SkinManager.hpp"
#include "game/store/StoreContent.hpp"
#include "game/shell/menus/StoreManager.hpp"
#include "game/store/WheelManager.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

namespace {

// Each benchmark opens a Profile, then registers a scene whose builder stores the address of the
// component it creates in a local pointer. Loading that scene again for each iteration gives a new
// component and a fresh pointer, so no iteration works on what the last one left. The wheel
// benchmark times itself and reports manual time, while the store benchmark pauses the library's
// timer around its loading.
constexpr float dt = 1.0f / 60.0f;

// Clears the directory on entry as well as on exit, so files left by a run that was cut short
// cannot change the next one.
struct Profile {
    Profile() : directory(std::filesystem::temp_directory_path() / "lantern-store-bench") {
        std::filesystem::remove_all(directory);
        preferences.emplace(directory);
        credentials.emplace(directory, engine::CredentialStore::Backend::File);
        game::MyUtilities::useStores(*preferences, *credentials);
    }
    ~Profile() { std::filesystem::remove_all(directory); }
    std::filesystem::path directory;
    // Optional so that the stores are constructed in the constructor's body, after the old
    // directory is gone. Plain members would be constructed before the body runs.
    std::optional<engine::PreferenceStore> preferences;
    std::optional<engine::CredentialStore> credentials;
};

engine::GameObject& canvas(engine::Engine& e) {
    engine::GameObject& root = e.scene().createObject("Canvas");
    root.addComponent<engine::Canvas>(1080.0f, 1920.0f, 1.0f);
    return root;
}

void BM_WheelWholeSpin(benchmark::State& state) {
    const Profile profile;
    engine::Engine engine;
    game::WheelManager* wheel = nullptr;
    // The builder keeps a reference to the local pointer and fills it during loadScene, so the
    // pointer is null until the first load.
    engine.registerScene("Wheel", [&wheel](engine::Engine& e) {
        engine::GameObject& root = canvas(e);
        wheel = &e.scene().createObject("WheelManager").addComponent<game::WheelManager>();
        wheel->wheelDataFile = game::StoreContent::wheel();
        engine::GameObject& panel = e.scene().createObject("WheelPanel", &root, false);
        panel.addComponent<engine::UiRect>().stretch();
        game::WheelScreen::build(e, panel, *wheel);
        wheel->winCallback = [](const game::Prize&) {};
    });
    std::uint64_t frames = 0, allocations = 0, spins = 0;
    double seconds = 0.0;
    unsigned seed = 1;
    for (auto _ : state) {
        // Seeds run 1, 2, 3 and on through the iterations, so spins differ from each other but
        // repeat from one run of the benchmark to the next.
        engine.random().setSeed(seed++);
        engine.loadScene("Wheel");
        // One frame after loading and one after showing the wheel are stepped before the counters
        // are read, which keeps their cost out of the spin.
        engine.step(dt);
        wheel->showWheel();
        engine.step(dt);
        const std::uint64_t before = bench::allocationCount();
        const auto start = std::chrono::steady_clock::now();
        wheel->spin();
        // The number of frames is not fixed: the wheel is stepped until it reports its reward, and
        // each step is counted for the averages below.
        while (!wheel->rewarded) {
            engine.step(dt);
            ++frames;
        }
        // Read before the allocation total, so the bookkeeping that follows is not timed.
        const auto elapsed = std::chrono::steady_clock::now() - start;
        allocations += bench::allocationCount() - before;
        seconds += std::chrono::duration<double>(elapsed).count();
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        ++spins;
    }
    state.counters["frames_per_spin"] = static_cast<double>(frames) / static_cast<double>(spins);
    state.counters["allocs_per_spin"] = static_cast<double>(allocations) / static_cast<double>(spins);
    // Averaged over the frames of all spins: 0.03 s spent on 300 frames gives 100 microseconds.
    state.counters["us_per_frame"] = seconds * 1e6 / static_cast<double>(frames);
}
BENCHMARK(BM_WheelWholeSpin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BuildStoreRows(benchmark::State& state) {
    const Profile profile;
    engine::Engine engine;
    game::StoreManager* store = nullptr;
    engine.registerScene("Store", [&store](engine::Engine& e) {
        engine::GameObject& root = canvas(e);
        auto& skins = e.scene().createObject("Skins", nullptr, false).addComponent<game::SkinManager>();
        skins.boardDataFile = game::StoreContent::boards();
        skins.characterDataFile = game::StoreContent::characters();
        engine::GameObject& holder = e.scene().createObject("Holder", &root, false);
        // The reference returned by build belongs to the scene just made, so the pointer is
        // renewed at each load.
        store = &game::StoreScreen::build(e, holder, skins);
    });
    std::uint64_t allocations = 0, builds = 0;
    for (auto _ : state) {
        // Loading the scene is set-up, so the timer stands still for it and runs only around
        // buildRows.
        state.PauseTiming();
        engine.loadScene("Store");
        // Read after the load, so the scene's own allocations stay out of the figure.
        const std::uint64_t before = bench::allocationCount();
        state.ResumeTiming();
        store->buildRows();
        state.PauseTiming();
        allocations += bench::allocationCount() - before;
        ++builds;
        state.ResumeTiming();
    }
    // Taken from the store of the last iteration, as the rows of one build and not a total.
    state.counters["rows"] = static_cast<double>(store->boardRows.size() + store->characterRows.size());
    state.counters["allocs_per_build"] = static_cast<double>(allocations) / static_cast<double>(builds);
}
BENCHMARK(BM_BuildStoreRows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
