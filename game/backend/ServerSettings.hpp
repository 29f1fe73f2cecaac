// Where the game's server is and how the game speaks to it: the base URL, the signing salt,
// an extra certificate authority for a development server, offline play and the time limit of
// a request. Defaults come from the build (LANTERN_SERVER_URL, LANTERN_SERVER_CA_FILE in
// CMake), then the environment, then the command line of the window and the runner.
// The salt is a secret shared with the server: it is read from the environment or its file at
// start, never from the command line (visible to every user), and never written anywhere.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct ServerSettings {
    // The server's origin with a final "/" (GameService::path).
    std::string baseUrl;
    // 23 printable ASCII characters; empty when none was found, and then signed requests
    // fail at once instead of going out with a signature the server must refuse.
    std::string salt;
    // One more certificate authority (a PEM file) trusted beside the system's store.
    std::string caFile;
    // Sends nothing: every request fails at the next frame with the text "offline".
    bool offline = false;
    // A request that has not finished after this long fails; a server that accepts and never
    // answers must not hold a request (and its callbacks) for ever.
    std::chrono::milliseconds requestTimeout{30'000};

    // The build's defaults, then LANTERN_SERVER_URL, LANTERN_OFFLINE (1 or true),
    // LANTERN_CA_FILE, and the salt from LANTERN_SIGNING_SALT or the file named by
    // LANTERN_SIGNING_SALT_FILE (default $XDG_CONFIG_HOME/lantern-run/signing-salt, the file
    // scripts/dev-salt makes and the server reads).
    static ServerSettings fromEnvironment();

    // Takes --server URL, --offline and --ca-file FILE out of args. False with a message on
    // a bad value; the other arguments stay in args, in order.
    bool takeOptions(std::vector<std::string>& args, std::string& error);
    static const char* usage();

    // A base URL as the settings keep it: http or https, a host, a final "/" added when
    // missing; nullopt when the text is no such URL.
    static std::optional<std::string> normaliseBaseUrl(const std::string& text);
    // The salt in a file: its first line, which must be 23 printable ASCII characters.
    // nullopt with a reason (never the file's content) otherwise.
    static std::optional<std::string> readSaltFile(const std::string& path, std::string& error);
    static bool isValidSalt(const std::string& salt);
};

}  // namespace game
