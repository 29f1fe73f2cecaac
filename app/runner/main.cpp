// The headless runner: plays one of the game's scenes frame by frame without a window and
// prints a summary; see `runner --help`. Besides the engine's options it takes the game's
// profile options: --profile DIR (the stores of that directory) and --date YYYY-MM-DD (the
// local date the profile's day checks see; also LANTERN_DATE), and the server options:
// --server URL, --offline, --ca-file FILE. Before it exits the runner lets the requests still
// in flight (the scores and progress of a run that ended) finish for a few seconds.
#include "engine/core/HeadlessRunner.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/backend/ServerComponent.hpp"
#include "game/backend/ServerSettings.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/scenes/GameScenes.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* profileUsage =
    "  --profile DIR     use the player profile (preferences, credentials) in DIR\n"
    "  --date YYYY-MM-DD the local date the game takes as today (also LANTERN_DATE)\n";

// Noon of that local date, so no time zone shift moves it to another day.
std::optional<std::chrono::system_clock::time_point> localNoon(const std::string& text) {
    int year = 0, month = 0, day = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 3) return std::nullopt;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    const std::time_t at = std::mktime(&local);
    if (at == static_cast<std::time_t>(-1) || local.tm_year != year - 1900 || local.tm_mon != month - 1 ||
        local.tm_mday != day)
        return std::nullopt;
    return std::chrono::system_clock::from_time_t(at);
}

struct ProfileOptions {
    std::string directory;
    std::string date;
};

// Takes the profile options out of args; false with a message on a bad one.
bool takeProfileOptions(std::vector<std::string>& args, ProfileOptions& options, std::string& error) {
    if (const char* date = std::getenv("LANTERN_DATE"); date && *date) options.date = date;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool profile = args[i] == "--profile";
        if (!profile && args[i] != "--date") {
            rest.push_back(args[i]);
            continue;
        }
        if (i + 1 >= args.size()) {
            error = args[i] + " needs a value";
            return false;
        }
        (profile ? options.directory : options.date) = args[++i];
    }
    if (!options.date.empty() && !localNoon(options.date)) {
        error = "bad date \"" + options.date + "\" (want YYYY-MM-DD)";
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
    game::ServerComponent::useSettings(server);
    const auto options = engine::RunnerOptions::parse(args, error);
    if (!options) {
        std::fprintf(stderr, "runner: %s\n%s%s", error.c_str(), engine::RunnerOptions::usage(), profileUsage);
        return 2;
    }
    std::unique_ptr<engine::PreferenceStore> preferences;
    std::unique_ptr<engine::CredentialStore> credentials;
    if (!profile.directory.empty()) {
        preferences = std::make_unique<engine::PreferenceStore>(profile.directory);
        credentials = std::make_unique<engine::CredentialStore>(profile.directory, engine::CredentialStore::Backend::File);
        game::MyUtilities::useStores(*preferences, *credentials);
    }
    if (!profile.date.empty()) {
        const auto today = *localNoon(profile.date);
        game::MyUtilities::setClock([today] { return today; });
    }
    engine::Engine engine;
    game::registerGameScenes(engine);
    engine::HeadlessRunner runner(engine, *options);
    if (!runner.run(error)) {
        std::fprintf(stderr, "runner: %s\n", error.c_str());
        return 1;
    }
    if (game::ServerComponent::Instance) {
        const std::size_t unfinished = game::ServerComponent::Instance->finishTransfers(std::chrono::seconds(5));
        if (unfinished > 0) std::fprintf(stderr, "runner: %zu requests to the game server did not finish\n", unfinished);
    }
    const auto& state = runner.lastSnapshot();
    std::printf("scene %s: %llu frames, %.2f s, %zu objects (%zu active)\n", options->scene.c_str(),
                static_cast<unsigned long long>(state["frame"].get<std::uint64_t>()), state["time"].get<double>(),
                state["objects"].get<std::size_t>(), state["activeObjects"].get<std::size_t>());
    return 0;
}
