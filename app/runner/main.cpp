// The headless runner: plays one of the game's scenes frame by frame without a window and
// prints a summary; see `runner --help`. Besides the engine's options it takes the game's
// profile options: --profile DIR (the stores of that directory) and --date YYYY-MM-DD (the
// local date the profile's day checks see; also LANTERN_DATE), and the server options:
// --server URL, --offline, --ca-file FILE. Before it exits the runner lets the requests still
// in flight (the scores and progress of a run that ended) finish for a few seconds.
// --record FILE writes each run's record at its game over; --replay FILE plays a record back
// on a fresh profile of its own, offline, to its recorded end, and fails unless it gets there
// with the same score, coins and state.
#include "engine/core/HeadlessRunner.hpp"
#include "engine/platform/DesktopPlatformSignIn.hpp"
#include "engine/platform/DesktopPushNotifications.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/shell/menus/Language.hpp"
#include "game/backend/ServerComponent.hpp"
#include "game/backend/ServerSettings.hpp"
#include "game/profile/LocalDate.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameDataLoader.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/scenes/StartupScreen.hpp"
#include "game/shell/hints/HintFollower.hpp"
#include "game/verify/RunRecorder.hpp"
#include "game/verify/RunReplay.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* profileUsage =
    "  --profile DIR     use the player profile (preferences, credentials) in DIR\n"
    "  --date YYYY-MM-DD the local date the game takes as today (also LANTERN_DATE)\n"
    "  --platform-user ID  sign in on the desktop as platform user ID (default: the profile's own)\n"
    "  --follow-hints    a built-in player starts the run and makes each move the first-run hints\n"
    "                    show; prints what happened in the run\n"
    "  --record FILE     write the run's record to FILE at each game over\n"
    "  --run-tickets     runs take their seeds from the server's run tickets (when one is at\n"
    "                    hand) and upload their records to it when they are over\n"
    "  --replay FILE     play a run record back to its end (on a profile of its own, offline)\n"
    "  --language en|ar  show the game in English or Arabic for this launch (default: the\n"
    "                    player's choice in the settings, else LC_ALL, LC_MESSAGES, LANG)\n"
    "  the scene defaults to Startup, which signs in and goes on to Game\n";


struct ProfileOptions {
    std::string directory;
    std::string date;
    std::string platformUser;
    bool followHints = false;
    bool runTickets = false;
    std::string recordPath;
    std::string replayPath;
    std::string language;
};

// What a followed run did, from the state the runner saw last.
void printRun(const nlohmann::json& state) {
    const auto& scroller = state["scroller"];
    std::string powerups;
    for (const auto& [name, count] : state["powerups"]["consumed"].items())
        if (count.get<int>() > 0) powerups += (powerups.empty() ? "" : ", ") + name + " x" + std::to_string(count.get<int>());
    const auto& follower = state["follower"];
    const std::string ended = scroller["gameOver"].get<bool>()
                                  ? "hit " + follower["endedBy"].get<std::string>()
                                  : "still riding when the time ran out";
    std::printf("run: %.1f s, score %d, coins %d, lanterns %d, power-ups %s; %u obstacles passed, %u hinted moves made; %s\n",
                follower["secondsAlive"].get<double>(), scroller["score"].get<int>(), scroller["coins"].get<int>(), state["run"]["fanous"].get<int>(),
                powerups.empty() ? "none" : powerups.c_str(), follower["obstaclesPassed"].get<unsigned>(),
                follower["movesMade"].get<unsigned>(), ended.c_str());
}

// Takes the profile options out of args; false with a message on a bad one.
bool takeProfileOptions(std::vector<std::string>& args, ProfileOptions& options, std::string& error) {
    if (const char* date = std::getenv("LANTERN_DATE"); date && *date) options.date = date;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--follow-hints") {
            options.followHints = true;
            continue;
        }
        if (args[i] == "--run-tickets") {
            options.runTickets = true;
            continue;
        }
        std::string* target = args[i] == "--profile"         ? &options.directory
                              : args[i] == "--date"          ? &options.date
                              : args[i] == "--platform-user" ? &options.platformUser
                              : args[i] == "--record"        ? &options.recordPath
                              : args[i] == "--replay"        ? &options.replayPath
                              : args[i] == "--language"      ? &options.language
                                                             : nullptr;
        if (target == nullptr) {
            rest.push_back(args[i]);
            continue;
        }
        if (i + 1 >= args.size()) {
            error = args[i] + " needs a value";
            return false;
        }
        *target = args[++i];
    }
    if (!options.replayPath.empty() && (!options.directory.empty() || !options.recordPath.empty())) {
        error = "--replay plays on a profile of its own and cannot go with --profile or --record";
        return false;
    }
    if (!options.language.empty() && !game::Language::setOverride(options.language)) {
        error = "--language needs en or ar";
        return false;
    }
    if (std::string problem; !options.date.empty() && !game::LocalDate::noon(options.date, problem)) {
        error = "bad date: " + problem;
        return false;
    }
    args = std::move(rest);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(engine::RunnerOptions::usage(), stdout);
            std::fputs(profileUsage, stdout);
            std::fputs(game::ServerSettings::usage(), stdout);
            return 0;
        }
    std::string error;
    ProfileOptions profile;
    if (!takeProfileOptions(args, profile, error)) {
        std::fprintf(stderr, "runner: %s\n%s%s", error.c_str(), engine::RunnerOptions::usage(), profileUsage);
        return 2;
    }
    game::ServerSettings server = game::ServerSettings::fromEnvironment();
    if (!server.takeOptions(args, error)) {
        std::fprintf(stderr, "runner: %s\n%s%s%s", error.c_str(), engine::RunnerOptions::usage(), profileUsage,
                     game::ServerSettings::usage());
        return 2;
    }
    // A record is always a run of "Game"; everything else starts where a player starts.
    args.insert(args.begin(), {"--scene", profile.replayPath.empty() ? game::StartupScreen::sceneName : "Game"});
    const auto options = engine::RunnerOptions::parse(args, error);
    if (!options) {
        std::fprintf(stderr, "runner: %s\n%s%s", error.c_str(), engine::RunnerOptions::usage(), profileUsage);
        return 2;
    }
    if (!profile.replayPath.empty()) {
        if (!options->inputsPath.empty() || options->scene != "Game") {
            std::fprintf(stderr, "runner: --replay plays the record's own inputs on \"Game\"\n");
            return 2;
        }
        const auto record = game::RunRecord::load(profile.replayPath, error);
        if (!record) {
            std::fprintf(stderr, "runner: %s\n", error.c_str());
            return 1;
        }
        const game::ReplayResult result = game::RunReplay::play(*record, options->dumpPath);
        if (!result.verified) {
            std::fprintf(stderr, "runner: %s: %s\n", profile.replayPath.c_str(), result.reason.c_str());
            return 1;
        }
        std::printf("replay: reached the recorded end at step %u: score %d, coins %d, state %s\n", record->endStep,
                    result.score, result.coins, game::RunRecord::hex(result.finalState).c_str());
        return 0;
    }
    game::ServerComponent::useSettings(server);
    std::unique_ptr<engine::PreferenceStore> preferences;
    std::unique_ptr<engine::CredentialStore> credentials;
    if (!profile.directory.empty()) {
        preferences = std::make_unique<engine::PreferenceStore>(profile.directory);
        credentials = std::make_unique<engine::CredentialStore>(profile.directory, engine::CredentialStore::Backend::File);
        game::MyUtilities::useStores(*preferences, *credentials);
    }
    if (!profile.date.empty()) {
        std::string unused;
        const auto today = *game::LocalDate::noon(profile.date, unused);
        game::MyUtilities::setClock([today] { return today; });
    }
    engine::Engine engine;
    if (!profile.directory.empty() || !profile.platformUser.empty()) {
        engine::DesktopPlatformSignIn::Settings signIn;
        signIn.profileDirectory = profile.directory;
        signIn.userId = profile.platformUser;
        engine.platform().use(std::make_unique<engine::DesktopPlatformSignIn>(signIn));
        engine.platform().use(std::make_unique<engine::DesktopPushNotifications>(std::filesystem::path(profile.directory)));
    }
    game::registerGameScenes(engine);
    if (profile.followHints) {
        const auto data = game::GameDataLoader::loadGame(game::GameDataLoader::contentDirectory() / "game.json", error);
        if (!data) {
            std::fprintf(stderr, "runner: %s\n", error.c_str());
            return 1;
        }
        engine.registerScene("Game", [data](engine::Engine& e) {
            game::buildGameScene(e, data);
            game::HintFollower::addTo(e);
        });
    }
    game::RunRecorder recorder(engine, options->seed, profile.recordPath);
    recorder.useTickets(profile.runTickets);
    engine::HeadlessRunner runner(engine, *options);
    runner.setHooks({.beforeFrame = {},
                     .fed = [&](const engine::InputScript::Event& event) { recorder.note(event); },
                     .afterFrame = [&](std::uint64_t) {
                         recorder.afterStep();
                         return true;
                     }});
    // Each request to the server is waited for once, after the frame that sent it: a server
    // that answers does so within that wait, so the sign-in keeps to the fixed clock; a request
    // that outlasts the wait (a server that hangs) runs on without holding later frames.
    std::set<std::uint64_t> waitedFor;
    const auto wait = std::min<std::chrono::milliseconds>(server.requestTimeout, std::chrono::seconds(2));
    runner.setBetweenFrames([&waitedFor, wait] {
        auto* layer = game::ServerComponent::Instance;
        if (!layer) return;
        bool fresh = false;
        for (const auto& item : layer->loadingItems) fresh |= waitedFor.insert(item->requestNumber).second;
        if (fresh) layer->finishTransfers(wait);
    });
    if (!runner.run(error)) {
        std::fprintf(stderr, "runner: %s\n", error.c_str());
        return 1;
    }
    recorder.uploadFinishedRun();
    if (game::ServerComponent::Instance) {
        const std::size_t unfinished = game::ServerComponent::Instance->finishTransfers(std::chrono::seconds(5));
        if (unfinished > 0) std::fprintf(stderr, "runner: %zu requests to the game server did not finish\n", unfinished);
    }
    if (!profile.recordPath.empty()) {
        if (!recorder.written()) std::fprintf(stderr, "runner: the run did not end; no record written\n");
        else if (!recorder.writeError().empty()) return std::fprintf(stderr, "runner: %s\n", recorder.writeError().c_str()), 1;
    }
    const auto& state = runner.lastSnapshot();
    std::printf("scene %s: %llu frames, %.2f s, %zu objects (%zu active)\n", state["scene"].get<std::string>().c_str(),
                static_cast<unsigned long long>(state["frame"].get<std::uint64_t>()), state["time"].get<double>(),
                state["objects"].get<std::size_t>(), state["activeObjects"].get<std::size_t>());
    if (profile.followHints && state.contains("follower")) printRun(state);
    return 0;
}
