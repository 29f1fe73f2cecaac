// Cost of the power-up and mission work of a frame: the timers of six running power-ups, a
// pick-up (counts, effect restart and two mission reports), and a mission report for a kind
// not drawn today, which every coin and score change makes.
#include "bench/support/CountingAllocator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/missions/MissionDataFile.hpp"
#include "game/missions/MissionManager.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A small hand-built scene: one hub and one object carrying the mission and skill managers,
// without loading "Game". The stores are declared before the engine, so they exist before it and
// are destroyed after it.
struct Scene {
    std::filesystem::path root;
    std::unique_ptr<engine::PreferenceStore> preferences;
    std::unique_ptr<engine::CredentialStore> credentials;
    engine::Engine engine;
    game::GameManager* hub = nullptr;
    game::SkillManager* skills = nullptr;
    game::MissionManager* missions = nullptr;

    Scene() {
        // mkdtemp overwrites the six X characters in place, which is why it gets a writable
        // string. Each Scene thus has a folder of its own.
        std::string pattern = (std::filesystem::temp_directory_path() / "lantern-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) root = pattern;
        preferences = std::make_unique<engine::PreferenceStore>(root);
        credentials = std::make_unique<engine::CredentialStore>(root, engine::CredentialStore::Backend::File);
        game::MyUtilities::useStores(*preferences, *credentials);
        // Has to be stored before getcurrentMissions runs below, and names the same mission as the
        // list's single entry.
        preferences->setString("CurrentMission", "GoOverRamp");
        auto& scene = engine.scene();
        hub = &scene.createObject("Hub", nullptr, false).addComponent<game::GameManager>();
        game::GameManager::Instance = hub;
        auto& object = scene.createObject("Managers", nullptr, false);
        missions = &object.addComponent<game::MissionManager>();
        auto list = std::make_shared<game::MissionDataFile>();
        list->missions = {{game::MissionID::GoOverRamp, 1 << 30, 10, "ramps"}};
        // The list is handed over while the object is still inactive, so it is in place when
        // setActive switches the managers on.
        missions->missionDataFile = list;
        skills = &object.addComponent<game::SkillManager>();
        object.setActive(true);
        hub->missionManager = missions;
        hub->skillManager = skills;
        missions->getcurrentMissions();
        // A step of zero seconds runs one frame without advancing game time.
        engine.step(0.0f);
    }
    // This body runs before the members are destroyed, so the static Instance is cleared while the
    // hub still exists. The error_code overload keeps a failed removal from throwing out of the
    // destructor.
    ~Scene() {
        game::GameManager::Instance = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

void SixPowerUpTimersPerFrame(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 6; ++i) scene.skills->activateSkillById(static_cast<game::SkillName>(i));
    const auto before = bench::allocationCount();
    for (auto _ : state) {
        // Puts each timer back to its full time before the update, so none runs out and every
        // iteration handles the same six. This small loop is part of the measured time.
        for (auto& record : scene.skills->currentSkills) record.currentTime = record.time;
        scene.skills->updateSkills();
    }
    // kAvgIterations divides the total by the iteration count: 500 allocations over 1000
    // iterations would show as 0.5.
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(SixPowerUpTimersPerFrame)->Unit(benchmark::kNanosecond);

void PickUpOfARunningPowerUp(benchmark::State& state) {
    Scene scene;
    // The first activation stays outside the loop, so the measured calls all find Shield already
    // activated.
    scene.skills->activateSkillById(game::SkillName::Shield);
    for (auto _ : state) scene.skills->activateSkillById(game::SkillName::Shield);
}
BENCHMARK(PickUpOfARunningPowerUp)->Unit(benchmark::kNanosecond);

void ReportOfAMissionNotDrawnToday(benchmark::State& state) {
    Scene scene;
    const auto before = bench::allocationCount();
    // Scene lists GoOverRamp alone, so this kind has no entry there.
    for (auto _ : state) scene.missions->notify(game::MissionID::TravelDistancePerMatch, 1234);
    state.counters["allocs/report"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(ReportOfAMissionNotDrawnToday)->Unit(benchmark::kNanosecond);

// Counterpart of the benchmark above: the reported kind is the one Scene lists, and the same
// amount is sent each time.
void ReportOfAnOpenMission(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.missions->notify(game::MissionID::GoOverRamp, -1);
}
BENCHMARK(ReportOfAnOpenMission)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
