/*
 * Checks the two ways server settings are filled: takeOptions from the command line, and
 * fromEnvironment from variables and the salt file. Malformed input must be refused or passed
 * over, and a reason must not give away the salt file's content.
 */
#include "game/backend/ServerSettings.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <fstream>

using game::ServerSettings;

namespace {

TEST(ServerSettings, TheCommandLineSetsTheServerOfflineAndAnExtraAuthority) {
    engine::testing::TemporaryDirectory directory;
    const std::string ca = (directory.path() / "dev-ca.pem").string();
    // One header line is enough to be accepted, so the certificate itself is not parsed here. The
    // temporary stream closes at the end of the statement, before the file is looked at.
    std::ofstream(ca) << "-----BEGIN CERTIFICATE-----\n";
    struct Case {
        std::vector<std::string> args;
        bool accepted;
        std::string baseUrl;
        bool offline;
        std::vector<std::string> rest;
    };
    // An accepted URL ends in a slash, added if missing. The refused ones lack a value, use
    // another scheme, have no host, contain a space or carry a query.
    const std::vector<Case> cases{
        {{"--seed", "3", "--server", "https://games.example.org/lantern/", "--frames", "2"}, true,
         "https://games.example.org/lantern/", false, {"--seed", "3", "--frames", "2"}},
        {{"--server", "http://10.0.0.2:8080"}, true, "http://10.0.0.2:8080/", false, {}},
        {{"--offline", "--ca-file", ca}, true, "http://default/", true, {}},
        {{"--server"}, false, "", false, {}},
        {{"--server", "ftp://host/"}, false, "", false, {}},
        {{"--server", "http://"}, false, "", false, {}},
        {{"--server", "http://host/a b"}, false, "", false, {}},
        {{"--server", "http://host/?x=1"}, false, "", false, {}},
        {{"--ca-file", (directory.path() / "missing.pem").string()}, false, "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ServerSettings settings;
        settings.baseUrl = "http://default/";
        // A copy, because takeOptions removes the options it uses and leaves the others in order
        // for later readers.
        std::vector<std::string> args = c.args;
        std::string error;
        ASSERT_EQ(settings.takeOptions(args, error), c.accepted) << error;
        if (!c.accepted) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(settings.baseUrl, c.baseUrl);
        EXPECT_EQ(settings.offline, c.offline);
        EXPECT_EQ(args, c.rest);
    }
}

TEST(ServerSettings, TheSaltComesFromTheEnvironmentOrTheSharedFileAndNeverFromAnythingMalformed) {
    engine::testing::TemporaryDirectory directory;
    engine::testing::ScopedEnvironment environment;
    // Both are cleared first, so that a salt set in the shell running the tests cannot decide the
    // result.
    environment.set("LANTERN_SIGNING_SALT", std::nullopt);
    environment.set("LANTERN_SIGNING_SALT_FILE", std::nullopt);
    environment.set("LANTERN_SERVER_URL", "https://play.example.org");
    environment.set("LANTERN_OFFLINE", "1");
    environment.set("XDG_CONFIG_HOME", directory.path().string());
    std::filesystem::create_directories(directory.path() / "lantern-run");
    const auto saltFile = directory.path() / "lantern-run" / "signing-salt";

    EXPECT_EQ(ServerSettings::fromEnvironment().salt, "") << "no file yet";
    std::ofstream(saltFile) << "FileSalt-abcdefghijklmn\n";
    ServerSettings fromFile = ServerSettings::fromEnvironment();
    EXPECT_EQ(fromFile.salt, "FileSalt-abcdefghijklmn") << "the file scripts/dev-salt makes, newline and all";
    EXPECT_EQ(fromFile.baseUrl, "https://play.example.org/");
    EXPECT_TRUE(fromFile.offline);

    environment.set("LANTERN_SIGNING_SALT", "EnvSalt-0123456789abcde");
    EXPECT_EQ(ServerSettings::fromEnvironment().salt, "EnvSalt-0123456789abcde");
    // A malformed variable is passed over and the file's salt is used, although a good variable
    // wins over the file.
    environment.set("LANTERN_SIGNING_SALT", "too short");
    EXPECT_EQ(ServerSettings::fromEnvironment().salt, "FileSalt-abcdefghijklmn");

    // The text with spaces has 23 characters, as many as the accepted salts, so its length is not
    // what gets it refused.
    for (const char* bad : {"short", "twenty-four-characters!!", "has a space in it here.", ""}) {
        std::ofstream(saltFile, std::ios::trunc) << bad;
        std::string error;
        EXPECT_FALSE(ServerSettings::readSaltFile(saltFile.string(), error)) << bad;
        // An empty string is found in any text, so for the empty file a character that the reason
        // will not hold is searched instead. As "short" is one of the contents, the reason cannot
        // use that word either.
        EXPECT_EQ(error.find(bad[0] ? bad : "\x01"), std::string::npos) << "the reason never quotes the file";
        EXPECT_NE(error.find("signing-salt"), std::string::npos) << error;
    }
}

}  // namespace
