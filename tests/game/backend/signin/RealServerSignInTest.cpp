// The start-up and sign-in flow against the real game server (its program, on a throw-away
// database) that trusts a test key for the platform "google": accounts made, linked and
// retrieved across two profiles of one platform user with their progress merged; refused
// proofs that leave the device as it was; and a start with no server at all.
#include "SignInFixture.hpp"
#include "protocol/Base64.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/DesktopPlatformSignIn.hpp"
#include "engine/platform/IdentityProofSigner.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "tests/support/FreePort.hpp"
#include "tests/support/GameServerLauncher.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using engine::IdentityProofSigner;
using game::testing::Launch;

namespace {

// The server's configuration and the proofs signed in these tests both take these two values, so a
// refused proof is never refused for its issuer or audience.
constexpr const char* issuer = "test-sign-in";
constexpr const char* audience = "test-game";

// The game-server program on a database and configuration of its own, for one test.
class RealServer {
public:
    explicit RealServer(const std::string& trustedPublicKey, const std::string& issuer = ::issuer,
                        const std::string& audience = ::audience)
        : port(testsupport::freePort()) {
        const auto keyFile = dir.path() / "google.pem";
        std::ofstream(keyFile) << trustedPublicKey;
        const nlohmann::json config = {
            {"listen", "127.0.0.1"},
            {"port", port},
            {"database", "sqlite:" + (dir.path() / "server.db").string()},
            {"signing-salt", testsupport::testSalt},
            {"rate-limit", 0},
            {"accounts-per-minute", 0},
            {"threads", 4},
            {"event-loops", 1},
            {"config",
             {{"ios_version", game::SplashManager::buildVersion()}, {"ios_url", "https://store.example/ios"},
              {"android_version", game::SplashManager::buildVersion()}, {"android_url", "https://store.example/android"}}},
            {"identity-proof", {{"google", {{"key-file", keyFile.string()}, {"issuer", issuer}, {"audience", audience}}}}}};
        const auto configFile = dir.path() / "config.json";
        std::ofstream(configFile) << config.dump();
        launcher.emplace(testsupport::GameServerLauncher::Settings{
            GAME_SERVER_BINARY, {"serve", "--config", configFile.string()}, dir.path() / "server.log"});
        ready = launcher->running();
        EXPECT_TRUE(ready) << launcher->problem();
    }

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
    bool ready = false;

private:
    engine::testing::TemporaryDirectory dir;
    int port;
    std::optional<testsupport::GameServerLauncher> launcher;
};

// GoogleTest builds a new fixture for each test, so each one has its own key pair, server process
// and database, and no account carries over from one test to the next.
class RealServerSignIn : public ::testing::Test {
protected:
    IdentityProofSigner platformKey = IdentityProofSigner::generate(IdentityProofSigner::KeyKind::Ec);
    // Must stay declared after platformKey, since members are initialised in order of declaration
    // and the server needs the public key.
    RealServer server{platformKey.publicKeyPem()};
    engine::testing::TemporaryDirectory files;

    // The desktop sign-in stand-in signing with the key the server trusts.
    engine::DesktopPlatformSignIn& useDesktopSignIn(Launch& launch, const std::string& profile,
                                                   const std::string& userId = "") {
        const auto keyFile = files.path() / "platform-key.pem";
        std::ofstream(keyFile) << platformKey.privateKeyPem();
        engine::DesktopPlatformSignIn::Settings settings;
        // Each profile name gets a directory of its own, while the key file is shared, so two
        // profiles can prove the same platform user.
        settings.profileDirectory = files.path() / profile;
        settings.keyFile = keyFile;
        settings.issuer = issuer;
        settings.audience = audience;
        settings.userId = userId;
        // Takes the place of the fake sign-in that Launch installs in its constructor, so call
        // this before start().
        return launch.engine.platform().use(std::make_unique<engine::DesktopPlatformSignIn>(settings));
    }

    // Uses the system clock because the server, another process, has to compare these times with
    // its own.
    static std::int64_t now() {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    }
    // A path that was never requested counts as 0. The counts belong to the current
    // ServerComponent, so call this only once a launch has started.
    static int succeeded(const std::string& path) {
        const auto& counts = game::ServerComponent::Instance->requestsByPath();
        const auto found = counts.find(path);
        return found == counts.end() ? 0 : found->second.succeeded;
    }
};

}  // namespace

TEST_F(RealServerSignIn, TwoProfilesOfOnePlatformUserShareTheAccountAndItsProgress) {
    ASSERT_TRUE(server.ready);
    engine::testing::TemporaryDirectory first;
    std::string platformUser;
    std::string accountName;
    {
        // The inner scope ends the first launch before the second begins. MyUtilities works on the
        // stores of the latest Launch, so what the second half compares against is copied out to
        // the variables above.
        Launch launch(first.path(), server.baseUrl());
        auto& signIn = useDesktopSignIn(launch, "desktop-a");
        launch.start();
        ASSERT_TRUE(launch.untilGame());
        platformUser = signIn.userId();
        std::vector<std::string> sent;
        for (const auto& r : launch.flow().sent) sent.push_back(r.operation);
        // Retrieval comes first and finds nothing on a new database, so the flow makes an
        // anonymous account and then links it to the platform user.
        EXPECT_EQ(sent, (std::vector<std::string>{"retrieveAccount", "anonymousLogin", "associateAccount"}));
        EXPECT_EQ(game::MyUtilities::getPlatformId(), platformUser);
        EXPECT_TRUE(game::MyUtilities::hasPlayerToken());
        EXPECT_GE(succeeded("/api/v1/user/progress"), 1) << "the linked account's progress was merged";
        accountName = game::MyUtilities::getName();

        game::MyUtilities::earnCoins(250);
        game::MyUtilities::earnFanous(3);
        // Each step waits for the frame's transfers to finish, up to five seconds, so a few frames
        // are enough even with a real server.
        launch.step(3);
        // One request from the merge after linking and one for each of the two earnings above: 1 +
        // 2 = 3.
        EXPECT_EQ(succeeded("/api/v1/user/progress"), 3) << "both uploads reached the server";
    }
    engine::testing::TemporaryDirectory second;
    // This profile starts in an empty directory, so the name, coins and fanous checked below can
    // only have come through the server.
    Launch launch(second.path(), server.baseUrl());
    useDesktopSignIn(launch, "desktop-b", platformUser);
    launch.start();
    ASSERT_TRUE(launch.untilGame());
    // A single operation shows that no second anonymous account was made. It is an ASSERT because
    // the next line reads the first element.
    ASSERT_EQ(launch.flow().sent.size(), 1u);
    EXPECT_EQ(launch.flow().sent[0].operation, "retrieveAccount");
    EXPECT_EQ(game::MyUtilities::getPlatformId(), platformUser);
    EXPECT_EQ(game::MyUtilities::getName(), accountName);
    EXPECT_GE(game::MyUtilities::getCoins(), 250) << "the first profile's coins were merged";
    EXPECT_GE(game::MyUtilities::getFanous(), 3);
}

// Someone who knows the platform user id but cannot show the platform's proof of that user
// gets nothing, and the device keeps the account it had: a device with an anonymous account
// whose platform user is to be linked sends a proof the server refuses.
TEST_F(RealServerSignIn, RefusedProofsLeaveTheStoredAccountAsItWas) {
    ASSERT_TRUE(server.ready);
    const auto claims = [&](const std::string& user, std::int64_t expires) {
        return IdentityProofSigner::Claims{issuer, audience, user, now() - 7200, expires}.json();
    };
    std::string forged = platformKey.sign(claims("g-new", now() + 3600));
    const auto dot = forged.find('.');
    forged = forged.substr(0, dot + 1) + protocol::Base64::encodeUrl(claims("g-other", now() + 3600).dump()) +
             forged.substr(forged.find('.', dot + 1));
    const IdentityProofSigner stranger = IdentityProofSigner::generate(IdentityProofSigner::KeyKind::Ec);
    struct Case {
        const char* label;
        std::string proof;
    };
    const std::vector<Case> cases = {
        {"forged", forged},
        {"expired", platformKey.sign(claims("g-new", now() - 3600))},
        {"for another user", platformKey.sign(claims("g-other", now() + 3600))},
        {"unknown key", stranger.sign(claims("g-new", now() + 3600))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::testing::TemporaryDirectory profile;
        std::string token;
        {
            Launch fresh(profile.path(), server.baseUrl());
            fresh.start();
            fresh.seconds(1.1f);
            fresh.signIn->answer(false);
            ASSERT_TRUE(fresh.untilGame());
            token = game::MyUtilities::getPlayerToken().value_or("");
            ASSERT_FALSE(token.empty());
            game::MyUtilities::setName("Noor");
        }
        Launch launch(profile.path(), server.baseUrl());
        launch.signIn->setUser("g-new", "Layla");
        launch.signIn->setSignedIn(true);
        launch.signIn->setIdentityProof(c.proof);
        engine::LogCapture log;
        launch.start();
        ASSERT_TRUE(launch.untilGame());
        EXPECT_TRUE(log.contains("associate failed; response: The platform's identity proof was refused"));
        EXPECT_EQ(game::MyUtilities::getPlayerToken().value_or(""), token);
        EXPECT_FALSE(game::MyUtilities::hasPlatformId());
        EXPECT_EQ(game::MyUtilities::getName(), "Noor");
    }
}

// The runner program as a player would start it: the desktop sign-in signs with the key the
// development set-up makes (here in a configuration directory of the test's own), so a fresh
// profile makes an anonymous account and links it, and a second profile as the same platform
// user retrieves that account with its progress.
TEST(RealServerRunner, AFreshProfileLinksItsAccountAndASecondProfileOfTheUserRetrievesIt) {
    engine::testing::TemporaryDirectory home;
    const auto keyDir = home.path() / "config" / "lantern-run";
    std::filesystem::create_directories(keyDir);
    const IdentityProofSigner developmentKey = IdentityProofSigner::generate(IdentityProofSigner::KeyKind::Ec);
    std::ofstream(keyDir / "desktop-sign-in-key.pem") << developmentKey.privateKeyPem();
    // Default settings supply the issuer and audience here, because the runner sets up its own
    // sign-in and does not see this file's constants.
    const engine::DesktopPlatformSignIn::Settings desktop;
    RealServer server(developmentKey.publicKeyPem(), desktop.issuer, desktop.audience);
    ASSERT_TRUE(server.ready);
    std::stringstream output;
    const auto run = [&](const std::string& profile, const std::string& extra) {
        const auto dump = home.path() / (profile + ".json");
        // Clears the offline variable so that the caller's environment cannot change the run, and
        // passes the same signing salt as the server's configuration. The runner's output goes to
        // a log beside the state dump.
        const std::string command = "env -u LANTERN_OFFLINE XDG_CONFIG_HOME='" + (home.path() / "config").string() + "' LANTERN_SIGNING_SALT=" +
                                    testsupport::testSalt + " " + PROJECT_BINARY_DIR + "/app/runner --seconds 4 --server " +
                                    server.baseUrl() + " --profile '" + (home.path() / profile).string() + "' " + extra +
                                    " --dump-state '" + dump.string() + "' >'" + dump.string() + ".log' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream log(dump.string() + ".log");
        output << log.rdbuf();
        std::ifstream in(dump);
        // With exceptions turned off, a missing or broken dump gives a discarded value, which is
        // not an object, so the ASSERT after each run stops the test before any field is read.
        return nlohmann::json::parse(in, nullptr, false);
    };
    const nlohmann::json first = run("first", "");
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["scene"], "Game");
    EXPECT_EQ(first["signIn"]["state"], "Menu");
    std::vector<std::string> sent;
    for (const auto& r : first["signIn"]["sent"]) sent.push_back(r["operation"]);
    EXPECT_EQ(sent, (std::vector<std::string>{"retrieveAccount", "anonymousLogin", "associateAccount"})) << output.str();
    const std::string user = first["signIn"]["account"]["Platform_id"];
    EXPECT_TRUE(user.starts_with("desktop-")) << user;
    EXPECT_TRUE(first["signIn"]["account"]["hasToken"]);
    EXPECT_EQ(first["push"]["sentIds"].size(), 1u) << "the push id went to the server";

    // Passes on the user the first run chose for itself; the profile directory is new, so the
    // account has to come from the server.
    const nlohmann::json second = run("second", "--platform-user " + user);
    ASSERT_TRUE(second.is_object());
    EXPECT_EQ(second["scene"], "Game");
    ASSERT_EQ(second["signIn"]["sent"].size(), 1u);
    EXPECT_EQ(second["signIn"]["sent"][0]["operation"], "retrieveAccount");
    EXPECT_EQ(second["signIn"]["account"]["Platform_id"], user);
    EXPECT_EQ(second["signIn"]["account"]["Name"], first["signIn"]["account"]["Name"]);
}

// No server answers at all: every request fails at once, each failure is one line, and the
// game scene loads and plays well within the fifteen-second wait plus the start-up second.
TEST_F(RealServerSignIn, WithNoNetworkTheGameLoadsAndPlays) {
    engine::testing::TemporaryDirectory profile;
    Launch launch(profile.path(), "http://127.0.0.1:" + std::to_string(testsupport::freePort()) + "/", Launch::GameScene::Real);
    useDesktopSignIn(launch, "desktop-a");
    engine::LogCapture log;
    launch.start();
    ASSERT_TRUE(launch.untilGame(17.0f));
    EXPECT_LE(launch.framesRun, 17 * 60);
    std::vector<std::string> sent;
    for (const auto& r : launch.flow().sent) sent.push_back(r.operation);
    EXPECT_EQ(sent, (std::vector<std::string>{"retrieveAccount", "anonymousLogin"}));
    for (const char* path : {"/api/v1/user/config", "/api/v1/retrieveAccount", "/api/v1/anonymous"})
        EXPECT_EQ(log.count(std::string("request to ") + path + " failed"), 1u) << path;
    for (const char* step : {"the configuration could not be read", "retrieving account failed", "anonymous sign-in failed"})
        EXPECT_EQ(log.count(step), 1u) << step;
    for (const auto& line : log.lines()) EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
    EXPECT_FALSE(game::MyUtilities::hasPlayerToken());

    launch.step(2);
    EXPECT_TRUE(launch.engine.ui().clickByName("StartArea"));
    launch.seconds(3.0f);
    ASSERT_NE(game::LevelManager::Instance, nullptr);
    EXPECT_GT(game::LevelManager::Instance->score, 0) << "the run plays without an account";
}
