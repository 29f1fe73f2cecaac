// The real game server for the tests of the game against it: the game-server program of this
// build, started on a throw-away SQLite file with the tests' signing salt on a free port, and
// stopped (by its process id) when the test ends. Optionally over TLS with a certificate made
// for the test.
#pragma once

#include "tests/support/GameServerLauncher.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace game::testing {

class GameServerProcess {
public:
    struct Options {
        bool tls = false;
        // Addresses whose X-Forwarded-For the server believes ("127.0.0.1" lets a test place a
        // profile in a country by the address it names).
        std::string trustedProxies = {};
        // More of the server's flags (--boards verified, ...).
        std::vector<std::string> flags = {};
    };
    explicit GameServerProcess(Options options);
    GameServerProcess() : GameServerProcess(Options{}) {}
    GameServerProcess(const GameServerProcess&) = delete;
    GameServerProcess& operator=(const GameServerProcess&) = delete;

    // False (with the reason) when the program is not built or did not start.
    bool running() const { return port > 0; }
    const std::string& problem() const { return whyNot; }
    // "http://127.0.0.1:PORT/" or, over TLS, "https://localhost:PORT/".
    std::string baseUrl() const;
    // The certificate the TLS server presents: its own authority, for the CA-file setting.
    std::filesystem::path certificate() const { return directory.path() / "server.crt"; }
    std::string log() const;

private:
    engine::testing::TemporaryDirectory directory;
    std::optional<testsupport::GameServerLauncher> launcher;
    int port = 0;
    bool tls = false;
    std::string whyNot;
};

}  // namespace game::testing
