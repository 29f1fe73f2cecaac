// The start-up and sign-in flow against a scripted server and a scripted platform: every row
// of its state table, the version check, the failures that must lose nothing, and the push
// registration.
#include "SignInFixture.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/UiButton.hpp"
#include "game/backend/signin/OneSignalManager.hpp"

#include <gtest/gtest.h>

using game::testing::Launch;
using game::testing::ScriptedServer;
using Paths = std::vector<std::string>;

namespace {

// Members are built top to bottom, so the directory and the server exist before launch takes their
// path and address. Tests that walk a table leave launch idle and build a directory, server and
// Launch per row, so request lists and counters start afresh for each row.
class SignInFlow : public ::testing::Test {
protected:
    engine::testing::TemporaryDirectory profile;
    ScriptedServer server;
    Launch launch{profile.path(), server.baseUrl()};

    // Goes through the static MyUtilities accessors, and must run before start() so that the flow
    // finds the account when it decides what to ask. An empty platformId or name is skipped, which
    // leaves that entry unwritten rather than stored as empty text.
    void storeAccount(const std::string& token, const std::string& platformId, const std::string& name) {
        game::MyUtilities::setPlayerToken(token);
        if (!platformId.empty()) game::MyUtilities::setPlatformId(platformId);
        if (!name.empty()) game::MyUtilities::setName(name);
    }
    // A missing token reads as the empty string, so comparisons need no separate check for "none
    // stored".
    std::string token() const { return game::MyUtilities::getPlayerToken().value_or(""); }
    const ScriptedServer::Request* lastTo(const std::string& path) const {
        // The copy outlives the call, so the returned pointer stays usable afterwards. The next
        // call overwrites it, so finish with one result before asking for another.
        static std::vector<ScriptedServer::Request> kept;
        kept = server.requests();
        // Walks from the newest request back, so when a path was asked several times the last one
        // is returned; nullptr means it was never asked.
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            if (it->path == path) return &*it;
        return nullptr;
    }
};

}  // namespace

// The waits are split around the one-second mark: 0.9 seconds must leave the server untouched, and
// 0.2 more must carry the flow through configuration up to the platform request.
TEST_F(SignInFlow, WaitsASecondThenConfiguresAndSignsInAsThePlatformAnswers) {
    launch.signIn->setUser("g-1", "Layla");
    launch.signIn->setIdentityProof("proof-of-g-1");
    launch.start();
    launch.step();
    EXPECT_EQ(launch.state(), "Start-up wait");
    launch.seconds(0.9f);
    EXPECT_TRUE(server.requests().empty()) << "nothing is asked before the one-second wait ends";
    launch.seconds(0.2f);
    EXPECT_EQ(launch.state(), "Waiting for the platform");
    // One activation and one request: the flow asks the platform once and then stands in this
    // state until answer() is called.
    EXPECT_EQ(launch.signIn->activations, 1);
    EXPECT_EQ(launch.signIn->requests, 1);
    launch.signIn->answer(true);
    ASSERT_TRUE(launch.untilGame());
    EXPECT_EQ(launch.state(), "Menu");
}

// A fresh install with a platform user: known to the server, the account is retrieved; unknown,
// an anonymous account is made and associated with the platform user. Without a platform
// sign-in the anonymous account stays alone. Each ends in "Game" with the progress merged.
TEST_F(SignInFlow, AFreshInstallRetrievesOrMakesAndLinksItsAccount) {
    // requests is the exact, ordered list of account requests; the last three fields are what the
    // device must hold once the game has loaded.
    struct Case {
        const char* label;
        bool platformAnswer;
        bool knownToServer;
        Paths requests;
        std::string token;
        std::string platformId;
        std::string name;
    };
    // In the second row retrieval finds nothing, so /anonymous supplies anon-token and "Player 7";
    // the association sent with that token then replaces them with linked-token and "Amal". Both
    // earlier values are therefore gone at the end.
    const std::vector<Case> cases = {
        {"known platform user", true, true, {"/retrieveAccount"}, "retrieved-token", "g-1", "Rashid"},
        {"unknown platform user", true, false, {"/retrieveAccount", "/anonymous", "/user/associateAccount"}, "linked-token",
         "g-1", "Amal"},
        {"no platform sign-in", false, false, {"/anonymous"}, "anon-token", "", "Player 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::testing::TemporaryDirectory dir;
        ScriptedServer peer;
        // Only the known row scripts a retrieval. The other rows keep the server's default answer,
        // which for the unknown user makes the flow fall back to an anonymous account.
        if (c.knownToServer) peer.set("/retrieveAccount", {200, ScriptedServer::login("retrieved-token", "Rashid")});
        Launch run(dir.path(), peer.baseUrl());
        run.signIn->setUser("g-1", "Layla");
        run.signIn->setIdentityProof("proof-of-g-1");
        run.start();
        // 1.1 seconds passes the start-up wait, so the platform request is pending when the answer
        // is given.
        run.seconds(1.1f);
        run.signIn->answer(c.platformAnswer);
        ASSERT_TRUE(run.untilGame());
        EXPECT_EQ(peer.accountRequests(), c.requests);
        EXPECT_EQ(game::MyUtilities::getPlayerToken().value_or(""), c.token);
        EXPECT_EQ(game::MyUtilities::getPlatformId(), c.platformId);
        EXPECT_EQ(game::MyUtilities::getName(), c.name);
        EXPECT_EQ(game::MyUtilities::getCoins(), 900) << "the server's progress is merged";
        // The exact path list was compared above, so this loop only looks at parameters; a row
        // without these requests passes through it.
        for (const auto& r : peer.requests()) {
            if (r.path == "/retrieveAccount" || r.path == "/user/associateAccount") {
                EXPECT_EQ(r.params.at("platform"), "google");
                EXPECT_EQ(r.params.at("platform_id"), "g-1");
                EXPECT_EQ(r.params.at("identity_proof"), "proof-of-g-1");
            }
            if (r.path == "/user/associateAccount") {
                // At this point the device holds the anonymous account, so its nickname and token
                // go out, not the platform's name "Layla".
                EXPECT_EQ(r.params.at("name"), "Player 7") << "the new account's nickname";
                EXPECT_EQ(r.params.at("replace"), "from_backend");
                EXPECT_EQ(r.authorization, "Bearer anon-token");
            }
        }
        EXPECT_TRUE(run.push->initialiseCalls == 1) << "push registration starts once the device has a token";
        const auto dump = run.engine.stateReport().collect();
        EXPECT_EQ(dump["signIn"]["state"], "Menu");
        EXPECT_EQ(dump["signIn"]["sent"].size(), c.requests.size());
        EXPECT_EQ(dump["signIn"]["account"]["Platform_id"], c.platformId);
        // This search needs a non-empty token, as every row has: looking for an empty string would
        // match at position 0.
        EXPECT_EQ(dump.dump().find(c.token), std::string::npos) << "the dump never shows the token";
    }
}

// The stored platform id equals the scripted user's, g-1, so there is nothing to link and the
// platform is not even asked to sign in.
TEST_F(SignInFlow, AReturningPlayerGoesToTheGameWithoutAnAccountRequest) {
    storeAccount("kept-token", "g-1", "Noor");
    launch.signIn->setUser("g-1", "Layla");
    launch.start();
    // 1.2 seconds covers the start-up wait and little more, so a flow that stopped to wait for the
    // platform would not arrive in time.
    ASSERT_TRUE(launch.untilGame(1.2f));
    EXPECT_TRUE(server.accountRequests().empty());
    EXPECT_EQ(launch.signIn->requests, 0);
    EXPECT_EQ(launch.push->initialiseCalls, 1);
    EXPECT_EQ(token(), "kept-token");
}

// The platform user is another than the one the account was linked with: the stored account
// is associated with the new user under the stored nickname (the platform's name only when
// none is stored), whether the platform was signed in at once or answered the request.
TEST_F(SignInFlow, AChangedPlatformUserIsAssociatedWithTheStoredAccount) {
    // An empty storedName means no name is written at all, which is what makes the platform's name
    // the one sent.
    struct Case {
        const char* label;
        bool signedInAtStart;
        std::string storedName;
        std::string sentName;
    };
    for (const Case& c : {Case{"signed in already", true, "Noor", "Noor"}, Case{"answered", false, "Noor", "Noor"},
                          Case{"no stored name", true, "", "Layla"}}) {
        SCOPED_TRACE(c.label);
        engine::testing::TemporaryDirectory dir;
        ScriptedServer peer;
        Launch run(dir.path(), peer.baseUrl());
        // Only the token is stored, without a platform id, so g-new counts as a user this account
        // is not yet linked with.
        game::MyUtilities::setPlayerToken("kept-token");
        if (!c.storedName.empty()) game::MyUtilities::setName(c.storedName);
        run.signIn->setUser("g-new", "Layla");
        run.signIn->setSignedIn(c.signedInAtStart);
        // Capturing starts before the flow does, so the sign-in messages checked below are all
        // caught.
        engine::LogCapture log;
        run.start();
        run.seconds(1.1f);
        // A platform that is signed in from the start gets no answer here; the flow has to go on
        // by itself.
        if (!c.signedInAtStart) run.signIn->answer(true);
        ASSERT_TRUE(run.untilGame());
        EXPECT_EQ(peer.accountRequests(), Paths{"/user/associateAccount"});
        const auto sent = peer.requests();
        const auto associate = std::find_if(sent.begin(), sent.end(), [](auto& r) { return r.path == "/user/associateAccount"; });
        EXPECT_EQ(associate->params.at("name"), c.sentName);
        EXPECT_EQ(associate->authorization, "Bearer kept-token");
        // This message tells the two routes apart: it appears once when the platform was signed in
        // at the start and not at all when it answered a request.
        EXPECT_EQ(log.count("previously authenticated"), c.signedInAtStart ? 1u : 0u);
        EXPECT_TRUE(log.contains("trying to associate: g-new"));
        EXPECT_EQ(game::MyUtilities::getPlatformId(), "g-new");
        EXPECT_EQ(game::MyUtilities::getPlayerToken().value_or(""), "linked-token");
    }
}

// The platform never answers: after fifteen seconds the flow goes on without it (an anonymous
// account, or the game with the stored token), and an answer after that changes nothing.
TEST_F(SignInFlow, APlatformAnswerAfterTheWaitIsIgnored) {
    // Both runs end in the game, but only the fresh install has to make an account on the way
    // there.
    for (const bool tokenStored : {false, true}) {
        SCOPED_TRACE(tokenStored ? "token stored" : "fresh install");
        engine::testing::TemporaryDirectory dir;
        ScriptedServer peer;
        Launch run(dir.path(), peer.baseUrl());
        if (tokenStored) game::MyUtilities::setPlayerToken("kept-token");
        run.signIn->setUser("g-1", "Layla");
        run.start();
        // Sixteen seconds in all. The fifteen-second platform wait begins only after the first
        // second has passed, so the flow must still be waiting here and no account request may
        // have gone out.
        run.seconds(1.1f + 14.9f);
        EXPECT_EQ(run.state(), "Waiting for the platform");
        EXPECT_TRUE(peer.accountRequests().empty());
        ASSERT_TRUE(run.untilGame(16.2f));
        // The timeout has already marked the flow as cancelled before the late answer is given
        // below.
        EXPECT_TRUE(run.flow().isCancelled);
        EXPECT_EQ(peer.accountRequests(), tokenStored ? Paths{} : Paths{"/anonymous"});
        // Read before the late answer, so the later comparison holds for either run, whether the
        // token came from /anonymous or was stored.
        const std::string after = game::MyUtilities::getPlayerToken().value_or("");
        run.signIn->answer(true);
        run.seconds(1.0f);
        EXPECT_EQ(peer.accountRequests(), tokenStored ? Paths{} : Paths{"/anonymous"}) << "the late answer sends nothing";
        EXPECT_EQ(game::MyUtilities::getPlayerToken().value_or(""), after);
        // Counted after the extra second, so a late answer that loaded the game a second time
        // would show as 2.
        EXPECT_EQ(run.gameLoads, 1);
    }
}

// The installed version must be one of the comma-separated list exactly; a configuration that
// lacks either key, or a failed request, goes on to the sign-in without the check or the
// progress load beside it.
TEST_F(SignInFlow, TheVersionCheckLetsOnlyAListedVersionGoOn) {
    // goesOn false means the update panel; progressLoadBeside is true only where the configuration
    // carries both keys and the version is listed.
    struct Case {
        const char* label;
        ScriptedServer::Answer config;
        bool goesOn;
        bool progressLoadBeside;
    };
    // Both keys are present and only the version list varies, so the rows built with it differ in
    // the version match alone.
    const auto config = [](const char* versions) {
        return ScriptedServer::Answer{
            200, {{"result", "success"},
                  {"data", {{{"key", "ios_url"}, {"value", "https://store.example/app"}}, {{"key", "ios_version"}, {"value", versions}}}}}};
    };
    // The installed version is 1.0.5. "1.0.4, 1.0.5" splits into "1.0.4" and " 1.0.5"; the leading
    // blank is kept, so neither part is equal and the update is required.
    const std::vector<Case> cases = {
        {"listed", config("1.0.4,1.0.5"), true, true},
        {"blank after the comma", config("1.0.4, 1.0.5"), false, false},
        {"only the other", config("1.0.4"), false, false},
        {"no version entry", {200, {{"result", "success"}, {"data", {{{"key", "ios_url"}, {"value", "https://s.example"}}}}}}, true, false},
        {"request failed", {500, {{"message", "down"}}}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::testing::TemporaryDirectory dir;
        ScriptedServer peer;
        peer.set("/user/config", c.config);
        Launch run(dir.path(), peer.baseUrl());
        // Cleared so that the use right after start() reaches the screen that start() provides and
        // not an earlier one.
        run.splash = nullptr;
        run.signIn->setUser("g-1", "Layla");
        run.start();
        // Set while the one-second wait still runs, ahead of the configuration answer it is
        // compared with.
        run.splash->installedVersion = "1.0.5";
        // Long enough for the wait and the configuration, yet well inside the fifteen-second
        // platform wait, so the rows that go on are still waiting for an answer.
        run.seconds(3.0f);
        const bool updatePanel = run.splash->updatePanel->activeSelf();
        EXPECT_EQ(updatePanel, !c.goesOn);
        EXPECT_EQ(run.state(), c.goesOn ? "Waiting for the platform" : "Update required");
        EXPECT_EQ(run.signIn->requests, c.goesOn ? 1 : 0);
        std::size_t progressLoads = 0;
        // Each comparison adds 0 or 1; the method is checked too, so only loads on this path
        // count.
        for (const auto& r : peer.requests()) progressLoads += r.path == "/user/progress" && r.method == "GET";
        EXPECT_EQ(progressLoads, c.progressLoadBeside ? 1u : 0u);
        if (!c.goesOn) {
            // Twenty seconds outlast the platform wait, so a flow still running behind the panel
            // would have timed out and loaded the game by now.
            run.seconds(20.0f);
            EXPECT_EQ(run.gameLoads, 0) << "the update panel stays";
            auto* button = run.engine.scene().find(game::StartupScreen::updateButtonName)->getComponent<engine::UiButton>();
            button->click();
            EXPECT_EQ(run.device->openedUrls, std::vector<std::string>{"https://store.example/app"});
        }
    }
}

// Failed steps never delete what the device holds: a refused association keeps the previous
// account, a failed anonymous sign-in still lets the game be played.
TEST_F(SignInFlow, FailedStepsKeepTheStoredAccountAndStillLoadTheGame) {
    // path, status and body script the one step that fails. An empty storedToken stands for a
    // fresh install.
    struct Case {
        const char* label;
        std::string storedToken;
        std::string path;
        int status;
        const char* body;
        std::string tokenAfter;
        std::string platformIdAfter;
    };
    // An association can fail in three ways: an error status, a 200 whose result is not success,
    // and a success that carries no account. Each must leave kept-token and g-old in place.
    const std::vector<Case> cases = {
        {"association refused", "kept-token", "/user/associateAccount", 401, R"({"message":"refused"})", "kept-token", "g-old"},
        {"association not a success", "kept-token", "/user/associateAccount", 200, R"({"result":"error"})", "kept-token", "g-old"},
        {"association without an account", "kept-token", "/user/associateAccount", 200, R"({"result":"success"})", "kept-token", "g-old"},
        {"anonymous sign-in failed", "", "/anonymous", 503, R"({"message":"busy"})", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::testing::TemporaryDirectory dir;
        ScriptedServer peer;
        // The other paths keep their default answers, so whatever follows is due to this failure
        // alone.
        peer.set(c.path, {c.status, nlohmann::json::parse(c.body)});
        Launch run(dir.path(), peer.baseUrl());
        if (!c.storedToken.empty()) {
            game::MyUtilities::setPlayerToken(c.storedToken);
            // g-old differs from the scripted g-new, which is what makes the flow try the
            // association.
            game::MyUtilities::setPlatformId("g-old");
            game::MyUtilities::setName("Noor");
        }
        run.signIn->setUser("g-new", "Layla");
        run.start();
        run.seconds(1.1f);
        // The fresh install is refused by the platform so that it goes straight to /anonymous; the
        // stored account needs a yes to reach the association.
        run.signIn->answer(c.storedToken.empty() ? false : true);
        ASSERT_TRUE(run.untilGame());
        EXPECT_EQ(game::MyUtilities::getPlayerToken().value_or(""), c.tokenAfter);
        EXPECT_EQ(game::MyUtilities::getPlatformId(), c.platformIdAfter);
        if (!c.storedToken.empty()) {
            EXPECT_EQ(game::MyUtilities::getName(), "Noor");
        }
    }
}

TEST_F(SignInFlow, PushRegistersOnceAndSendsEveryIdItIsGiven) {
    storeAccount("kept-token", "g-1", "Noor");
    launch.start();
    ASSERT_TRUE(launch.untilGame(1.2f));
    auto& push = *game::OneSignalManager::Instance;
    // The flow has already started push by the time the game loads, so these two calls are repeats
    // and must not initialise or prompt again.
    push.Init();
    push.Init();
    EXPECT_EQ(launch.push->initialiseCalls, 1);
    EXPECT_EQ(launch.push->appId, game::StartupScreen::pushAppId);
    EXPECT_FALSE(launch.push->settings.autoPrompt);
    EXPECT_FALSE(launch.push->settings.inAppLaunchUrl);
    EXPECT_EQ(launch.push->promptCalls, 1);

    // A missing id and an empty id are separate cases, and being subscribed is not enough to send
    // either.
    launch.push->raiseSubscriptionChange({.pushUserId = std::nullopt, .subscribed = true});
    launch.push->raiseSubscriptionChange({.pushUserId = "", .subscribed = true});
    // Two frames give a request, had one been made, the chance to reach the server before the list
    // is read.
    launch.step(2);
    // Reads the server anew at each call, so the same helper serves the check before the first
    // real id and the one after it.
    const auto sent = [&] {
        std::vector<std::string> ids;
        for (const auto& r : server.requests())
            if (r.path == "/user/onesignal") ids.push_back(r.params.at("onesignalid"));
        return ids;
    };
    EXPECT_TRUE(sent().empty()) << "a change without a push id sends nothing";
    // The same id raised twice is sent twice: repeats are not filtered out.
    launch.push->raiseSubscriptionChange({.pushUserId = "push-1", .subscribed = true});
    launch.push->raiseSubscriptionChange({.pushUserId = "push-1", .subscribed = true});
    launch.step(2);
    EXPECT_EQ(sent(), (std::vector<std::string>{"push-1", "push-1"}));
    const auto* registration = lastTo("/user/onesignal");
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(registration->authorization, "Bearer kept-token");
}
