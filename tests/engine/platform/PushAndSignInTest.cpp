/*
 * Exercises push notifications and platform sign-in, each in a desktop form and as a fake scripted
 * by the test. Callbacks are not run from inside the call that causes them; their results wait for
 * the next update(). Push must be initialised before an observer or a prompt is added, and a
 * sign-in must be activated before a request can succeed. The tests gather the answers in vectors,
 * so a doubled answer shows up as clearly as a missing one.
 */
#include "engine/core/Log.hpp"
#include "engine/platform/DesktopPlatformSignIn.hpp"
#include "engine/platform/DesktopPushNotifications.hpp"
#include "engine/platform/FakePlatformSignIn.hpp"
#include "engine/platform/FakePushNotifications.hpp"
#include "engine/platform/IdentityProofSigner.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Collects what the push callbacks deliver. The callbacks hold a pointer to this journal, so it
// must stay in place for as long as push is updated.
struct PushJournal {
    std::vector<SubscriptionChange> changes;
    std::vector<bool> answers;
    std::vector<std::string> opened;

    // The calls the game's push registration makes, in its order.
    void registerWith(PushNotifications& push) {
        // This has to come first: an observer or a prompt given before initialise is ignored.
        push.initialise("app-id-123", PushSettings{}, [this](const OpenedNotification& n) { opened.push_back(n.title); });
        push.addSubscriptionObserver([this](const SubscriptionChange& change) { changes.push_back(change); });
        push.promptForPermission([this](bool accepted) { answers.push_back(accepted); });
    }
};

}  // namespace

TEST(DesktopPushNotifications, ReportsAConfiguredPushIdAndGrantsPermissionOnlyWithOne) {
    struct Case {
        std::string pushUserId;
        std::size_t changes;
        bool accepted;
    };
    for (const Case& c : {Case{"desktop-push-1", 1, true}, Case{"", 0, false}}) {
        SCOPED_TRACE(c.pushUserId);
        DesktopPushNotifications push(c.pushUserId);
        PushJournal journal;
        journal.registerWith(push);
        EXPECT_TRUE(journal.changes.empty() && journal.answers.empty());
        push.update(0.016);
        // Stops the test on a wrong count, so the index below cannot read past the end.
        ASSERT_EQ(journal.changes.size(), c.changes);
        if (c.changes == 1) {
            EXPECT_EQ(journal.changes[0].pushUserId, c.pushUserId);
            EXPECT_TRUE(journal.changes[0].subscribed);
            EXPECT_EQ(journal.changes[0].text(), "{to: {userId: desktop-push-1, subscribed: True}}");
        }
        // Without a push id the prompt is still answered, with false, so a caller waiting for it
        // can go on.
        EXPECT_EQ(journal.answers, std::vector<bool>{c.accepted});
    }
}

// Early calls are dropped, not kept for later: the update below has nothing to deliver.
TEST(DesktopPushNotifications, IgnoresCallsBeforeInitialise) {
    DesktopPushNotifications push("desktop-push-1");
    PushJournal journal;
    push.addSubscriptionObserver([&](const SubscriptionChange& change) { journal.changes.push_back(change); });
    push.promptForPermission([&](bool accepted) { journal.answers.push_back(accepted); });
    push.update(0.016);
    EXPECT_TRUE(journal.changes.empty());
    EXPECT_TRUE(journal.answers.empty());
}

TEST(FakePushNotifications, RecordsTheSetUpAndDeliversScriptedEventsAtUpdate) {
    FakePushNotifications push;
    PushJournal journal;
    journal.registerWith(push);
    EXPECT_EQ(push.appId, "app-id-123");
    // registerWith passes a plain PushSettings{}, so these three checks pin the defaults of that
    // struct.
    EXPECT_FALSE(push.settings.autoPrompt);
    EXPECT_FALSE(push.settings.inAppLaunchUrl);
    EXPECT_EQ(push.settings.foregroundDisplay, PushSettings::ForegroundDisplay::Notification);
    EXPECT_TRUE(push.hasObserver());
    EXPECT_TRUE(push.promptPending());

    push.raiseSubscriptionChange({.pushUserId = std::nullopt, .subscribed = false});
    push.raiseSubscriptionChange({.pushUserId = "p-1", .subscribed = true});
    // The first answer uses up the pending prompt and the second finds none, so only true arrives.
    push.answerPermission(true);
    push.answerPermission(false);
    push.raiseOpened({.notificationId = "n", .title = "Iftar", .body = "", .additionalDataJson = "{}"});
    EXPECT_TRUE(journal.changes.empty());
    // Zero seconds are enough, because delivery depends on the call and not on time passing.
    push.update(0.0);
    ASSERT_EQ(journal.changes.size(), 2u);
    EXPECT_FALSE(journal.changes[0].pushUserId.has_value());
    EXPECT_EQ(journal.changes[1].pushUserId, "p-1");
    EXPECT_EQ(journal.answers, std::vector<bool>{true}) << "one prompt, one answer";
    EXPECT_EQ(journal.opened, std::vector<std::string>{"Iftar"});
}

namespace {

// The claims of a proof, read back without a check: the server's tests check signatures.
nlohmann::json proofClaims(const std::string& proof) {
    // The claims are the middle one of three parts joined by dots. In "a.bc.d" the dots are at 1
    // and 4, so substr(2, 2) takes "bc".
    const auto first = proof.find('.');
    const auto second = proof.find('.', first + 1);
    std::string part = proof.substr(first + 1, second - first - 1);
    std::string bytes;
    // Unsigned, so bits already used simply fall off the top as more are shifted in. The variable
    // bits counts how many low ones are still to be written.
    std::uint32_t buffer = 0;
    int bits = 0;
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    for (char c : part) {
        buffer = (buffer << 6) | static_cast<std::uint32_t>(alphabet.find(c));
        // Each character adds 6 bits, and a byte leaves as soon as 8 are there. For "eyJh" the
        // count goes 6, 12 to 4, 10 to 2, 8 to 0, giving the bytes {, " and a. The mask cuts off
        // older bits, and bits left over at the end are dropped.
        if ((bits += 6) >= 8) bytes.push_back(static_cast<char>((buffer >> (bits -= 8)) & 0xff));
    }
    return nlohmann::json::parse(bytes);
}

// Gives the sign-in tests a directory for profiles and one signing key. keyFile is built from dir,
// so dir must be declared first.
struct DesktopSignInFixture {
    engine::testing::TemporaryDirectory dir;
    std::filesystem::path keyFile = dir.path() / "key.pem";

    // Makes a new key for each fixture. The temporary stream closes at the end of the statement,
    // so the key is on disk before a sign-in reads it.
    DesktopSignInFixture() { std::ofstream(keyFile) << IdentityProofSigner::generate(IdentityProofSigner::KeyKind::Ec).privateKeyPem(); }

    // The same profile name gives the same directory, which is how a test plays a second launch.
    // All profiles share the key.
    DesktopPlatformSignIn::Settings settings(const std::string& profile) const {
        DesktopPlatformSignIn::Settings s;
        s.profileDirectory = dir.path() / profile;
        s.keyFile = keyFile;
        return s;
    }
};

// Makes one request and returns all the answers it got. The second update is there to catch a
// doubled answer. The callback writes to a local vector, so the answer has to come before this
// function returns.
std::vector<bool> requestOnce(DesktopPlatformSignIn& signIn) {
    std::vector<bool> answers;
    signIn.requestSignIn([&](bool success) { answers.push_back(success); });
    EXPECT_TRUE(answers.empty()) << "answered from a later update, not from inside the call";
    signIn.update(0.016);
    signIn.update(0.016);
    return answers;
}

}  // namespace

TEST(DesktopPlatformSignIn, MakesOneAccountPerProfileAndRemembersItsSignIn) {
    DesktopSignInFixture fixture;
    DesktopPlatformSignIn first(fixture.settings("a"));
    first.activate();
    EXPECT_FALSE(first.isSignedIn()) << "a fresh profile has no desktop account yet";
    // Activation alone makes no account on a fresh profile; the request does.
    EXPECT_EQ(requestOnce(first), std::vector<bool>{true});
    ASSERT_TRUE(first.isSignedIn());
    const std::string id = first.userId();
    EXPECT_TRUE(id.starts_with("desktop-")) << id;
    EXPECT_FALSE(first.userName().empty());

    // A new object on the same directory acts as the next launch, and this time activate() signs
    // in without a request.
    DesktopPlatformSignIn again(fixture.settings("a"));
    again.activate();
    // A repeated activation is counted but leaves the same user signed in.
    again.activate();
    EXPECT_TRUE(again.isSignedIn()) << "the platform remembers the profile's user";
    EXPECT_EQ(again.userId(), id);
    EXPECT_EQ(again.activations(), 2);

    DesktopPlatformSignIn other(fixture.settings("b"));
    other.activate();
    EXPECT_EQ(requestOnce(other), std::vector<bool>{true});
    EXPECT_NE(other.userId(), id) << "another profile is another desktop user";

    auto shared = fixture.settings("c");
    // With the user named in the settings, activate() is enough even on an unused profile.
    shared.userId = id;
    DesktopPlatformSignIn same(shared);
    same.activate();
    EXPECT_EQ(same.userId(), id) << "a named user is signed in on any profile";
}

TEST(DesktopPlatformSignIn, SignsProofsOfItsUserAndRefusesWithoutAKeyOrActivation) {
    DesktopSignInFixture fixture;
    DesktopPlatformSignIn signIn(fixture.settings("a"));
    // A request made too early is still answered, with false, and no proof is given out.
    EXPECT_EQ(requestOnce(signIn), std::vector<bool>{false}) << "not activated";
    EXPECT_TRUE(signIn.identityProof().empty());
    signIn.activate();
    EXPECT_EQ(requestOnce(signIn), std::vector<bool>{true});
    const std::string proof = signIn.identityProof();
    // proofClaims relies on exactly two dots, so the test stops here if the shape is wrong.
    ASSERT_EQ(std::count(proof.begin(), proof.end(), '.'), 2) << proof;
    const auto claims = proofClaims(proof);
    EXPECT_EQ(claims["sub"], signIn.userId());
    EXPECT_EQ(claims["iss"], "lantern-desktop-sign-in");
    EXPECT_EQ(claims["aud"], "lantern-run");
    EXPECT_GT(claims["exp"].get<std::int64_t>(), claims["iat"].get<std::int64_t>());

    auto keyless = fixture.settings("b");
    // Without a readable key the whole sign-in is refused, so no user is ever signed in who could
    // not be given a proof.
    keyless.keyFile = fixture.dir.path() / "missing.pem";
    DesktopPlatformSignIn refused(keyless);
    refused.activate();
    EXPECT_EQ(requestOnce(refused), std::vector<bool>{false});
    EXPECT_FALSE(refused.isSignedIn());
    EXPECT_TRUE(refused.userId().empty());
    EXPECT_TRUE(refused.identityProof().empty());
}

TEST(DesktopPushNotifications, RegistersOnceWithThePushIdOfItsProfile) {
    engine::testing::TemporaryDirectory dir;
    std::string first;
    for (int launch = 0; launch < 2; ++launch) {
        // Each round builds a new object on the same directory, as two launches of one profile
        // would. Here push gets a directory and finds its own id.
        DesktopPushNotifications push(dir.path());
        PushJournal journal;
        journal.registerWith(push);
        push.initialise("app-id-123", PushSettings{}, {});
        push.update(0.016);
        ASSERT_EQ(journal.changes.size(), 1u) << "a second initialise does not register again";
        ASSERT_TRUE(journal.changes[0].pushUserId.has_value());
        // The first round sets the id that the second is compared with.
        if (launch == 0) first = *journal.changes[0].pushUserId;
        EXPECT_EQ(journal.changes[0].pushUserId, first) << "the same device id on every launch";
        EXPECT_EQ(journal.answers, std::vector<bool>{true});
    }
    EXPECT_TRUE(first.starts_with("desktop-push-")) << first;
}

TEST(FakePlatformSignIn, AnswersThePendingRequestOnceAsScripted) {
    FakePlatformSignIn signIn;
    // The scripted user stays hidden after activate() and shows only once a true answer has been
    // delivered.
    signIn.setUser("g-42", "Layla");
    signIn.activate();
    EXPECT_FALSE(signIn.isSignedIn());
    EXPECT_TRUE(signIn.userId().empty());
    std::vector<bool> answers;
    signIn.requestSignIn([&](bool success) { answers.push_back(success); });
    EXPECT_TRUE(signIn.requestPending());
    signIn.update(10.0);
    EXPECT_TRUE(answers.empty()) << "unanswered until the test says so, as for a time-out";

    // Only the first answer counts, as the request is then no longer pending. The signed-in state
    // also waits for update().
    signIn.answer(true);
    signIn.answer(false);
    EXPECT_FALSE(signIn.isSignedIn());
    signIn.update(0.016);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(signIn.isSignedIn());
    EXPECT_EQ(signIn.userId(), "g-42");
    EXPECT_EQ(signIn.userName(), "Layla");
    signIn.setIdentityProof("a.b.c");
    EXPECT_EQ(signIn.identityProof(), "a.b.c");
    EXPECT_EQ(signIn.activations, 1);
    EXPECT_EQ(signIn.requests, 1);
}
