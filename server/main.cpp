// game-server: serves the game API (default), applies the schema migrations (migrate), fills
// a database for the load benchmark (seed), or plays one run record back with the game's own
// headless library and says whether it reaches its recorded score (verify FILE), or runs one of
// the operator's commands (admin ACTION).
// SIGTERM and SIGINT stop it gracefully.
#include "server/admin/AdminCommands.hpp"
#include "server/storage/BenchSeeder.hpp"
#include "server/GameServer.hpp"
#include "server/storage/Migrations.hpp"
#include "server/common/SystemClock.hpp"
#include "game/profile/PlayerData.hpp"
#include "game/verify/RecordProfileCheck.hpp"
#include "game/verify/RunReplay.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <stdexcept>
#include <pthread.h>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

using server::ServerConfig;

ServerConfig loadConfig(const std::vector<std::string>& flags) {
    ServerConfig config;
    std::string file;
    if (const char* env = std::getenv("LANTERN_CONFIG"); env && *env) {
        file = env;
    }
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (flags[i] == "--config" && i + 1 < flags.size()) {
            file = flags[i + 1];
        } else if (flags[i].starts_with("--config=")) {
            file = flags[i].substr(9);
        }
    }
    if (!file.empty()) {
        config.loadFile(file);
    }
    config.loadEnvironment();
    config.loadFlags(flags);
    return config;
}

// Every connection is a descriptor, and so is each refused one still being answered, each
// database file and each verification pipe. Should the process run out of descriptors first,
// accepting would stall every new client instead of the connection cap refusing one, so the
// open-file limit is raised above the cap, or the cap lowered below the limit (the note says so).
std::string fitConnectionsToOpenFiles(ServerConfig& config) {
    const rlim_t beside = server::ConnectionLimits{}.refusing + 512;
    const rlim_t wanted = static_cast<rlim_t>(config.maxConnections) + beside;
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0) {
        return "";
    }
    if (files.rlim_max != RLIM_INFINITY && files.rlim_max < wanted) {
        const rlimit raised{wanted, wanted}; // allowed to a privileged process only
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            files = raised;
        }
    }
    if (files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        getrlimit(RLIMIT_NOFILE, &files);
    }
    if (files.rlim_cur >= wanted) {
        return "";
    }
    const rlim_t fits = files.rlim_cur > beside + 16 ? files.rlim_cur - beside : 16;
    config.maxConnections = static_cast<int>(fits);
    return "max-connections lowered to " + std::to_string(fits) + ": the open-file limit is " +
           std::to_string(files.rlim_cur) + " (raise it, e.g. LimitNOFILE=, to keep the setting)";
}

int serve(ServerConfig config) {
    // Signals are taken by one waiting thread, so every other thread runs undisturbed and the
    // stop happens outside a signal handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    config.finish();
    const std::string lowered = fitConnectionsToOpenFiles(config);
    const server::SystemClock clock;
    server::GameServer gameServer(config, clock);
    if (!lowered.empty()) {
        gameServer.log().note(lowered);
    }
    const int port = gameServer.bind();
    gameServer.log().note("listening on " + config.listen + ":" + std::to_string(port) +
                          (config.tlsCertificate.empty() ? " (plain HTTP)" : " (TLS)"));
    std::thread waiter([&] {
        int received = 0;
        sigwait(&signals, &received);
        gameServer.log().note("stopping: finishing requests in flight");
        gameServer.stop();
    });
    gameServer.serve();
    // serve() also returns on its own when listening fails; wake the waiter in that case.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    gameServer.log().note("stopped");
    return 0;
}

int migrate(ServerConfig config) {
    config.finish();
    const auto database = server::Database::open(config.databaseUrl, {1, config.sqliteSynchronous});
    const int version = server::Migrations::apply(*database);
    std::printf("database schema at version %d\n", version);
    return 0;
}

int seed(ServerConfig config, std::int64_t players, const std::string& mode, std::int64_t tokens,
         const std::string& tokenFile, bool development) {
    config.finish();
    const auto database = server::Database::open(config.databaseUrl, {1, config.sqliteSynchronous});
    server::Migrations::apply(*database);
    const server::SystemClock clock;
    if (development) {
        server::BenchSeeder::seedDevelopment(*database, players, server::Clock::weekStart(clock.now()), clock.now());
        std::printf("seeded %lld players with names for the game's boards\n", static_cast<long long>(players));
        return 0;
    }
    server::BenchSeeder::seed(*database, players, mode, server::Clock::weekStart(clock.now()), clock.now());
    std::printf("seeded %lld players\n", static_cast<long long>(players));
    if (tokens > 0 && !tokenFile.empty()) {
        // Bearer tokens are secrets: the file is readable by its owner only.
        const int fd = ::open(tokenFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) {
            throw std::runtime_error("cannot write " + tokenFile);
        }
        std::string text;
        for (const std::string& token : server::BenchSeeder::issueTokens(*database, tokens, clock.now())) {
            text += token + "\n";
        }
        const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        if (!written) {
            throw std::runtime_error("cannot write " + tokenFile);
        }
    }
    return 0;
}

int admin(const std::vector<std::string>& args) {
    if (args.empty() || args.front() == "help" || args.front() == "--help") {
        std::fputs(server::AdminCommands::usage().c_str(), args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    std::vector<std::string> own = {args.front()};
    std::vector<std::string> settings;
    for (std::size_t i = 1; i < args.size(); ++i) {
        auto& into = server::AdminCommands::isOwnFlag(args[i]) ? own : settings;
        into.push_back(args[i]);
        if (i + 1 < args.size() && args[i].starts_with("--") && args[i].find('=') == std::string::npos) {
            into.push_back(args[++i]);
        }
    }
    ServerConfig config = loadConfig(settings);
    config.finishDatabase();
    server::AccessLog log(true, {}, 2, config.logFormat == "json" ? server::AccessLog::Format::Json : server::AccessLog::Format::Text);
    const auto database = server::Database::open(config.databaseUrl, {1, config.sqliteSynchronous});
    server::Migrations::apply(*database);
    const server::SystemClock clock;
    server::GameStore store(*database, clock);
    server::AdminCommands commands(store, log, std::cout, std::cerr);
    return commands.run(own);
}

// Exit code 0 when the record replays to its recorded end, 1 when it is refused. --seed and
// --score also hold the record to the seed its ticket gave and the score its player submitted;
// --progress to the most the player's progress on the server held from the ticket's issue to
// the record's arrival; --directory names the empty directory the replay's profile goes in
// (the verification workers make and remove it).
int verifyRecord(const std::vector<std::string>& args) {
    std::string file;
    std::optional<std::uint64_t> seed;
    std::optional<std::int64_t> score;
    std::optional<std::string> progressText;
    std::string directory;
    bool usable = true;
    for (std::size_t i = 0; i < args.size() && usable; ++i) {
        const auto wholeNumber = [&](auto& into) {
            typename std::remove_reference_t<decltype(into)>::value_type value{};
            const std::string& text = i + 1 < args.size() ? args[++i] : std::string();
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            usable = !text.empty() && error == std::errc() && end == text.data() + text.size();
            into = value;
        };
        const auto text = [&](auto& into) {
            usable = i + 1 < args.size();
            if (usable) into = args[++i];
        };
        if (args[i] == "--seed") {
            wholeNumber(seed);
        } else if (args[i] == "--score") {
            wholeNumber(score);
        } else if (args[i] == "--progress") {
            text(progressText);
        } else if (args[i] == "--directory") {
            text(directory);
        } else if (file.empty() && !args[i].starts_with("--")) {
            file = args[i];
        } else {
            usable = false;
        }
    }
    if (!usable || file.empty()) {
        std::fprintf(stderr, "usage: game-server verify FILE [--seed N] [--score S] [--progress JSON] [--directory DIR]\n");
        return 2;
    }
    std::string error;
    const auto record = game::RunRecord::load(file, error);
    if (!record) {
        std::printf("rejected: %s\n", error.c_str());
        return 1;
    }
    if (seed && record->seed != *seed) {
        std::printf("rejected: the record's seed %llu is not its ticket's seed %llu\n",
                    static_cast<unsigned long long>(record->seed), static_cast<unsigned long long>(*seed));
        return 1;
    }
    if (score && record->score != *score) {
        std::printf("rejected: the record's score %d is not the submitted score %lld\n", record->score,
                    static_cast<long long>(*score));
        return 1;
    }
    // A progress text that is no record of the game's counts as none: nothing owned, nothing held.
    std::optional<game::PlayerData> progress;
    if (progressText) progress = game::PlayerData::fromText(*progressText).value_or(game::PlayerData{});
    if (const std::string problem = game::RecordProfileCheck::problem(*record, progress); !problem.empty()) {
        std::printf("rejected: %s\n", problem.c_str());
        return 1;
    }
    const game::ReplayResult result = game::RunReplay::play(*record, {}, directory);
    if (!result.verified) {
        std::printf("rejected: %s\n", result.reason.c_str());
        return 1;
    }
    std::printf("verified: score %d, coins %d, event %d after %.2f s of play (seed %llu)\n", result.score, result.coins,
                result.eventCollected, record->endStep / 60.0, static_cast<unsigned long long>(record->seed));
    return 0;
}

int verify(const std::vector<std::string>& args) {
    try {
        return verifyRecord(args);
    } catch (const std::bad_alloc&) {
        // The address-space limit the verification workers set.
        std::printf("rejected: the replay ran over its memory limit\n");
        std::fflush(stdout);
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string command = "serve";
    if (!args.empty() && !args.front().starts_with("--")) {
        command = args.front();
        args.erase(args.begin());
    }
    try {
        if (command == "help" || (!args.empty() && args.front() == "--help")) {
            std::fputs(ServerConfig::usage().c_str(), stdout);
            return 0;
        }
        if (command == "admin") {
            return admin(args);
        }
        if (command == "verify") {
            return verify(args);
        }
        if (command == "seed") {
            std::int64_t players = -1;
            std::int64_t tokens = 0;
            std::string tokenFile;
            std::string mode = "single_player";
            std::vector<std::string> rest;
            bool development = false;
            for (std::size_t i = 0; i < args.size(); ++i) {
                if (args[i] == "--development") {
                    development = true;
                } else if (args[i] == "--players" && i + 1 < args.size()) {
                    players = std::stoll(args[++i]);
                } else if (args[i] == "--tokens" && i + 2 < args.size()) {
                    tokens = std::stoll(args[++i]);
                    tokenFile = args[++i];
                } else if (args[i] == "--mode" && i + 1 < args.size()) {
                    mode = args[++i];
                } else {
                    rest.push_back(args[i]);
                }
            }
            // A development server needs a few hundred players to fill its boards; the benchmark many.
            if (players < 0) players = development ? 300 : 100000;
            return seed(loadConfig(rest), players, mode, tokens, tokenFile, development);
        }
        const ServerConfig config = loadConfig(args);
        if (command == "migrate") {
            return migrate(config);
        }
        if (command == "serve") {
            return serve(config);
        }
        std::fprintf(stderr, "unknown command %s\n%s", command.c_str(), ServerConfig::usage().c_str());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "game-server: %s\n", error.what());
        return 1;
    }
}
