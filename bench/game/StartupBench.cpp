// Start-up to the first frame of "Game" on the wall clock, the start-up screen's one-second
// wait included: a returning player (token and platform user stored, so no account request)
// against a local game server started for the benchmark, and with no server listening. The
// frame loop runs as the window's would without its frame cap, stepping by the real time
// since the last frame and polling the network between frames every millisecond.
#include "bench/support/ThrowAwayProfile.hpp"
#include "engine/core/Engine.hpp"
#include "engine/platform/FakePlatformSignIn.hpp"
#include "engine/platform/FakePushNotifications.hpp"
#include "game/backend/ServerComponent.hpp"
#include "game/backend/signin/SplashManager.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/scenes/StartupScreen.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <thread>

// Both benchmarks go through reportStartUp, which calls startUp once per iteration and hands the
// library the seconds it returns. startUp stores a player, points ServerComponent at a base URL
// and steps a new engine until a frame begun in "Game" has finished or 20 seconds have passed. The
// first benchmark keeps one LocalServer child process for its whole loop, while the second aims at
// a port that was released just before.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// Written into the server's configuration and set in the client's settings, so both sides hold the
// same value.
constexpr const char* salt = "Bench-Salt-0123456789ab";

// Binding with the port left at zero makes the system choose one, and getsockname reads the choice
// back. The socket is closed before returning, so the number can be bound by the child server or
// be left without a listener.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Sends no request: a completed TCP connection on the loopback address is enough, so it turns true
// once something listens on the port.
bool answersHealth(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// The game server on a throw-away database that allows this build's version.
class LocalServer {
public:
    // The port is picked first because the same number goes into the configuration file and into
    // baseUrl.
    LocalServer() : port(freePort()) {
        const nlohmann::json config = {
            {"listen", "127.0.0.1"}, {"port", port}, {"database", "sqlite:" + (profile.dir / "server.db").string()},
            {"signing-salt", salt}, {"rate-limit", 0},
            {"config", {{"ios_version", game::SplashManager::buildVersion()}, {"ios_url", "https://store.example/ios"}}}};
        const std::string file = (profile.dir / "server.json").string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the child is started to read it.
        std::ofstream(file) << config.dump();
#ifdef GAME_SERVER_BINARY
        std::string program = GAME_SERVER_BINARY;
#else
        std::string program = "game-server";
#endif
        std::string flag = "--config", path = file;
        // The argument list needs writable, null-terminated strings, so it points into local
        // std::string objects that stay alive past the spawn call. The final nullptr ends the
        // list.
        char* const argv[] = {program.data(), flag.data(), path.data(), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        running = posix_spawn(&child, program.c_str(), &quiet, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&quiet);
        // Waits at most 400 times 25 ms, about 10 seconds, for the port to accept connections, and
        // not at all if the spawn failed. The check after the loop tells a server that came up
        // from one that ran out of time.
        for (int i = 0; running && i < 400 && !answersHealth(port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        running = running && answersHealth(port);
    }
    ~LocalServer() {
        // A pid of zero would make kill signal the whole process group. Waiting for the child ends
        // it before the profile member, whose directory holds its database, is destroyed.
        if (child > 0) {
            ::kill(child, SIGTERM);
            ::waitpid(child, nullptr, 0);
        }
    }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

    bench::ThrowAwayProfile profile;
    int port;
    pid_t child = 0;
    bool running = false;
};

// Seconds from the start of the start-up scene to the end of the first frame of "Game".
double startUp(const std::string& baseUrl, int& frames) {
    // Declared before the engine, so it is destroyed after it.
    bench::ThrowAwayProfile profile;
    game::MyUtilities::setPlayerToken(std::string(64, 'a'));
    game::MyUtilities::setPlatformId("g-1");
    game::ServerSettings settings;
    settings.baseUrl = baseUrl;
    settings.salt = salt;
    game::ServerComponent::useSettings(settings);
    // Taken before the engine is constructed, so construction and scene registration count towards
    // the result.
    const auto began = Clock::now();
    engine::Engine engine;
    engine.platform().use(std::make_unique<engine::FakePlatformSignIn>());
    engine.platform().use(std::make_unique<engine::FakePushNotifications>());
    game::registerGameScenes(engine);
    engine.loadScene(game::StartupScreen::sceneName);
    // Restarted after loadScene, so the first step is not handed the time spent loading as its
    // delta.
    auto last = Clock::now();
    frames = 0;
    bool gameFrameDone = false;
    while (!gameFrameDone && Clock::now() - began < std::chrono::seconds(20)) {
        // Read before the step, so the step that switches to "Game" does not end the loop. If
        // frame 80 makes it active, the loop ends after frame 81.
        const bool inGame = engine.activeSceneName() == "Game";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto now = Clock::now();
        engine.step(std::chrono::duration<float>(now - last).count());
        last = now;
        ++frames;
        gameFrameDone = inGame;
    }
    return std::chrono::duration<double>(Clock::now() - began).count();
}

void reportStartUp(benchmark::State& state, const std::string& baseUrl) {
    double worstOver = 0.0;
    int frames = 0;
    for (auto _ : state) {
        const double seconds = startUp(baseUrl, frames);
        state.SetIterationTime(seconds);
        // Starts from zero, so the figure is never negative. With a wait of 1 s, a start-up of
        // 1.25 s is reported as 250 ms.
        worstOver = std::max(worstOver, seconds - game::SplashManager::startupWaitSeconds);
    }
    state.counters["worst_over_wait_ms"] = worstOver * 1000.0;
    // startUp resets the count on entry, so this is the last iteration's number of frames.
    state.counters["frames"] = frames;
}

void BM_StartupToFirstGameFrameReturningPlayer(benchmark::State& state) {
    // Started once, outside the timed iterations, so the server's own start-up is not in the
    // figures.
    LocalServer server;
    if (!server.running) {
        state.SkipWithError("the game server did not start");
        return;
    }
    reportStartUp(state, server.baseUrl());
}
BENCHMARK(BM_StartupToFirstGameFrameReturningPlayer)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_StartupToFirstGameFrameServerUnreachable(benchmark::State& state) {
    reportStartUp(state, "http://127.0.0.1:" + std::to_string(freePort()) + "/");
}
BENCHMARK(BM_StartupToFirstGameFrameServerUnreachable)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
