// The server picks its own port (--port 0) and says which in its first log line.
#include "tests/game/backend/GameServerSupport.hpp"

#include "tests/support/BackendTestSetup.hpp"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace game::testing {

GameServerProcess::GameServerProcess(Options options) : tls(options.tls) {
#ifndef GAME_SERVER_BINARY
    whyNot = "the game server is not part of this build";
#else
    const std::filesystem::path root = directory.path();
    std::vector<std::string> args{GAME_SERVER_BINARY, "serve", "--listen", "127.0.0.1", "--port", "0", "--database",
                                  "sqlite:" + (root / "game.db").string(), "--threads", "8", "--rate-limit", "0",
                                  "--accounts-per-minute", "0", "--board-cache-ms", "0",
                                  // Every submitted score on the boards, as development shows them;
                                  // a test of verified boards asks for them in its own flags.
                                  "--boards", "all"};
    if (!options.trustedProxies.empty()) args.insert(args.end(), {"--trusted-proxies", options.trustedProxies});
    args.insert(args.end(), options.flags.begin(), options.flags.end());
    if (tls) {
        const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost"
                                 " -addext subjectAltName=DNS:localhost -keyout '" + (root / "server.key").string() +
                                 "' -out '" + certificate().string() + "' >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) {
            whyNot = "openssl could not make a test certificate";
            return;
        }
        args.insert(args.end(), {"--tls-certificate", certificate().string(), "--tls-key", (root / "server.key").string()});
    }
    const std::string logFile = (root / "server.log").string();
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    child = fork();
    if (child == 0) {
        const int out = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        setenv("LANTERN_SIGNING_SALT", testsupport::testSalt, 1);
        setenv("XDG_CONFIG_HOME", root.c_str(), 1);
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        unsetenv("LANTERN_CONFIG");
        execv(argv[0], argv.data());
        _exit(127);
    }
    for (int attempt = 0; attempt < 400 && port == 0; ++attempt) {
        const std::string text = log();
        const std::string mark = "listening on 127.0.0.1:";
        if (const auto at = text.find(mark); at != std::string::npos) port = std::atoi(text.c_str() + at + mark.size());
        if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        if (waitpid(child, nullptr, WNOHANG) == child) {
            child = -1;
            break;
        }
    }
    if (port == 0) whyNot = "game-server did not start:\n" + log();
#endif
}

GameServerProcess::~GameServerProcess() {
    if (child <= 0) return;
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
}

std::string GameServerProcess::baseUrl() const {
    return (tls ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(port) + "/";
}

std::string GameServerProcess::log() const {
    std::ifstream file(directory.path() / "server.log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace game::testing
