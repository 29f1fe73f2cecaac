#include "engine/core/Log.hpp"
#include "engine/platform/DesktopPlatformSignIn.hpp"
#include "engine/platform/DesktopPushNotifications.hpp"
#include "engine/platform/FakePlatformSignIn.hpp"
#include "engine/platform/FakePushNotifications.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct PushJournal {
    std::vector<SubscriptionChange> changes;
    std::vector<bool> answers;
    std::vector<std::string> opened;

    // The calls the game's push registration makes, in its order.
    void registerWith(PushNotifications& push) {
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
        ASSERT_EQ(journal.changes.size(), c.changes);
        if (c.changes == 1) {
            EXPECT_EQ(journal.changes[0].pushUserId, c.pushUserId);
            EXPECT_TRUE(journal.changes[0].subscribed);
            EXPECT_EQ(journal.changes[0].text(), "{to: {userId: desktop-push-1, subscribed: True}}");
        }
        EXPECT_EQ(journal.answers, std::vector<bool>{c.accepted});
    }
}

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
    EXPECT_FALSE(push.settings.autoPrompt);
    EXPECT_FALSE(push.settings.inAppLaunchUrl);
    EXPECT_EQ(push.settings.foregroundDisplay, PushSettings::ForegroundDisplay::Notification);
    EXPECT_TRUE(push.hasObserver());
    EXPECT_TRUE(push.promptPending());

    push.raiseSubscriptionChange({.pushUserId = std::nullopt, .subscribed = false});
    push.raiseSubscriptionChange({.pushUserId = "p-1", .subscribed = true});
    push.answerPermission(true);
    push.answerPermission(false);
    push.raiseOpened({.notificationId = "n", .title = "Iftar", .body = "", .additionalDataJson = "{}"});
    EXPECT_TRUE(journal.changes.empty());
    push.update(0.0);
    ASSERT_EQ(journal.changes.size(), 2u);
    EXPECT_FALSE(journal.changes[0].pushUserId.has_value());
    EXPECT_EQ(journal.changes[1].pushUserId, "p-1");
    EXPECT_EQ(journal.answers, std::vector<bool>{true}) << "one prompt, one answer";
    EXPECT_EQ(journal.opened, std::vector<std::string>{"Iftar"});
}

TEST(DesktopPlatformSignIn, HasNoAccountAndAnswersEachRequestFalseOnceAtTheNextUpdate) {
    DesktopPlatformSignIn signIn;
    signIn.activate();
    EXPECT_FALSE(signIn.isSignedIn());
    std::vector<bool> answers;
    signIn.requestSignIn([&](bool success) { answers.push_back(success); });
    EXPECT_TRUE(answers.empty());
    signIn.update(0.016);
    signIn.update(0.016);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(signIn.userId().empty());
    EXPECT_TRUE(signIn.userName().empty());
}

TEST(FakePlatformSignIn, AnswersThePendingRequestOnceAsScripted) {
    FakePlatformSignIn signIn;
    signIn.setUser("g-42", "Layla");
    signIn.activate();
    EXPECT_FALSE(signIn.isSignedIn());
    EXPECT_TRUE(signIn.userId().empty());
    std::vector<bool> answers;
    signIn.requestSignIn([&](bool success) { answers.push_back(success); });
    EXPECT_TRUE(signIn.requestPending());
    signIn.update(10.0);
    EXPECT_TRUE(answers.empty()) << "unanswered until the test says so, as for a time-out";

    signIn.answer(true);
    signIn.answer(false);
    EXPECT_FALSE(signIn.isSignedIn());
    signIn.update(0.016);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(signIn.isSignedIn());
    EXPECT_EQ(signIn.userId(), "g-42");
    EXPECT_EQ(signIn.userName(), "Layla");
    EXPECT_EQ(signIn.activations, 1);
    EXPECT_EQ(signIn.requests, 1);
}
