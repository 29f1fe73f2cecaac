// The temporary profile lives only for the replay; the profile operations are bound to it.
#include "game/verify/RunReplay.hpp"

#include "engine/core/HeadlessRunner.hpp"
#include "engine/platform/DesktopPushNotifications.hpp"
#include "engine/platform/InertDevice.hpp"
#include "engine/platform/InertPlatformSignIn.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/backend/ServerComponent.hpp"
#include "game/backend/ServerSettings.hpp"
#include "game/items/NotesManager.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/verify/RunRecorder.hpp"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace game {
namespace {

struct TemporaryProfile {
    explicit TemporaryProfile(const std::string& given) {
        if (!given.empty()) {
            directory = given;
            owned = false;
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "lantern-replay-XXXXXX").string();
        if (mkdtemp(pattern.data())) directory = pattern;
    }
    ~TemporaryProfile() {
        std::error_code ignored;
        if (owned && !directory.empty()) std::filesystem::remove_all(directory, ignored);
    }
    TemporaryProfile(const TemporaryProfile&) = delete;
    TemporaryProfile& operator=(const TemporaryProfile&) = delete;
    std::filesystem::path directory;
    bool owned = true;
};

}  // namespace

ReplayResult RunReplay::play(const RunRecord& record, const std::string& dumpPath, const std::string& directory) {
    ReplayResult result;
    if (result.reason = RunRecorder::incompatibility(record); !result.reason.empty()) return result;
    const TemporaryProfile profile(directory);
    if (profile.directory.empty()) {
        result.reason = "cannot make a profile directory for the replay";
        return result;
    }
    engine::PreferenceStore preferences(profile.directory);
    engine::CredentialStore credentials(profile.directory, engine::CredentialStore::Backend::File);
    MyUtilities::useStores(preferences, credentials);
    // A stand-in account: the replay is offline, so it is never sent anywhere.
    if (record.signedIn) MyUtilities::setPlayerToken(std::string(64, '0'));
    // Offline, with no salt read and no server named: every request of the run fails at the next
    // frame without leaving the process, as offline play does.
    ServerSettings offline;
    offline.offline = true;
    ServerComponent::useSettings(offline);

    engine::Engine engine;
    engine.platform().use(std::make_unique<engine::InertDevice>());
    engine.platform().use(std::make_unique<engine::InertPlatformSignIn>());
    // With no push id of its own it registers nothing and answers the permission prompt no.
    engine.platform().use(std::make_unique<engine::DesktopPushNotifications>(std::string()));
    registerGameScenes(engine);
    RunRecorder recorder(engine, record);
    engine::RunnerOptions options;
    options.frames = record.endStep;
    options.dumpPath = dumpPath;
    engine::HeadlessRunner runner(engine, options);
    runner.setHooks({.beforeFrame = [&](std::uint64_t) { recorder.feedDue(); },
                     .fed = {},
                     .afterFrame = [&](std::uint64_t) {
                         recorder.afterStep();
                         return true;
                     }});
    std::string error;
    if (!runner.run(error)) {
        result.reason = error;
        return result;
    }
    result.score = recorder.reached().score;
    result.coins = recorder.reached().coins;
    if (GameManager::Instance && GameManager::Instance->notesManager)
        result.eventCollected = GameManager::Instance->notesManager->counts.eventCollectablesCollected;
    result.finalState = recorder.reached().finalState;

    result.verified = recorder.playbackMatched();
    if (!result.verified)
        result.reason = "the replay diverged: recorded score " + std::to_string(record.score) + ", coins " +
                        std::to_string(record.coins) + ", state " + RunRecord::hex(record.finalState) + "; replayed score " +
                        std::to_string(result.score) + ", coins " + std::to_string(result.coins) + ", state " +
                        RunRecord::hex(result.finalState);
    return result;
}

}  // namespace game
