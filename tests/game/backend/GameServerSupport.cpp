// The server picks its own port (--port 0); the launcher reads it from its first log line.
#include "tests/game/backend/GameServerSupport.hpp"

#include "tests/support/BackendTestSetup.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace game::testing {

GameServerProcess::GameServerProcess(Options options) : tls(options.tls) {
#ifndef GAME_SERVER_BINARY
    whyNot = "the game server is not part of this build";
#else
    const std::filesystem::path root = directory.path();
    std::vector<std::string> args{"serve", "--listen", "127.0.0.1", "--port", "0", "--database",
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
    launcher.emplace(testsupport::GameServerLauncher::Settings{
        GAME_SERVER_BINARY,
        std::move(args),
        root / "server.log",
        {{"LANTERN_SIGNING_SALT", testsupport::testSalt}, {"XDG_CONFIG_HOME", root}, {"XDG_DATA_HOME", root}},
        {"LANTERN_CONFIG"}});
    port = launcher->port();
    if (!launcher->running()) whyNot = launcher->problem();
#endif
}

std::string GameServerProcess::baseUrl() const {
    // The test certificate is issued for the name localhost, so the TLS address has to use that
    // name.
    return (tls ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(port) + "/";
}

std::string GameServerProcess::log() const {
    std::ifstream file(directory.path() / "server.log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace game::testing
