// The service's callbacks hold a shared pointer to this manager rather than the manager, so a
// notification that arrives after the object is gone finds nobody. Nothing is remembered of
// what was sent: every subscription change with an id sends it again.
#include "game/backend/signin/OneSignalManager.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/backend/GameService.hpp"

#include <nlohmann/json.hpp>

namespace game {

OneSignalManager* OneSignalManager::Instance = nullptr;

// The first instance to wake stays and becomes persistent. A later one destroys its own object
// before it has a report or a self pointer.
void OneSignalManager::awake() {
    if (Instance && Instance != this) {
        engine::Log::debug("a second push registration woke; it removes itself");
        scene().destroy(gameObject());
        return;
    }
    initialized = false;
    gameObject().setPersistent(true);
    Instance = this;
    // Callbacks share this slot, so the single write of null in onDestroy silences every copy of
    // the pointer at once.
    self = std::make_shared<OneSignalManager*>(this);
    reportToken = engine().stateReport().add("push", [this] {
        return nlohmann::json{{"initialized", initialized}, {"sentIds", sentIds}};
    });
}

void OneSignalManager::onDestroy() {
    // A rejected duplicate must stop here: its self was never made, so writing through it would
    // dereference null, and Instance belongs to the survivor.
    if (Instance != this) return;
    Instance = nullptr;
    *self = nullptr;
    engine().stateReport().remove(reportToken);
}

void OneSignalManager::Init() {
    // SocialAuth can come here more than once in a run, for instance after an anonymous login and
    // again after an association; later calls must not register the callbacks twice.
    if (initialized) return;
    initialized = true;
    engine::PushNotifications& push = engine().platform().pushNotifications();
    const engine::PushSettings settings{.autoPrompt = false,
                                        .inAppLaunchUrl = false,
                                        .foregroundDisplay = engine::PushSettings::ForegroundDisplay::Notification};
    push.initialise(onSignalAppId, settings, [self = self](const engine::OpenedNotification& result) {
        if (*self) (*self)->HandleNotificationOpened(result);
    });
    // Registered ahead of the prompt, so a subscription change that follows the player's answer
    // finds the observer in place.
    push.addSubscriptionObserver([self = self](const engine::SubscriptionChange& change) {
        if (*self) (*self)->OneSignal_subscriptionObserver(&change);
    });
    push.promptForPermission([self = self](bool accepted) {
        if (*self) (*self)->OneSignal_promptForPushNotificationsResponse(accepted);
    });
}

void OneSignalManager::OneSignal_subscriptionObserver(const engine::SubscriptionChange* stateChanges) {
    // A null change, an unset id and an empty id all end here, before anything is recorded or
    // sent.
    if (stateChanges == nullptr || !stateChanges->pushUserId || stateChanges->pushUserId->empty()) return;
    // Copied because the success callback needs the id later, when the change behind the pointer
    // may no longer exist.
    const std::string userId = *stateChanges->pushUserId;
    engine::Log::debug("stateChanges: ", stateChanges->text());
    engine::Log::debug("stateChanges.to.userId: ", userId);
    engine::Log::debug("stateChanges.to.subscribed: ", stateChanges->subscribed ? "True" : "False");
    engine::Log::debug("Onesignal API - for user: ", userId);
    // Records the attempt, not the outcome: an id stays listed when its request fails, and appears
    // twice when it is reported twice.
    sentIds.push_back(userId);
    GameService::setPlayerOneSignalId(
        userId, [userId](const ServerResponse&) { engine::Log::debug("Onesignal API - success for user: ", userId); },
        [](const std::string& message) { engine::Log::debug("Onesignal API - serror: ", message); });
}

// The answer changes nothing here; ids reach the server through the subscription observer alone.
void OneSignalManager::OneSignal_promptForPushNotificationsResponse(bool accepted) {
    engine::Log::debug("OneSignal_promptForPushNotificationsResponse: ", accepted ? "True" : "False");
}

void OneSignalManager::HandleNotificationOpened(const engine::OpenedNotification&) {}

}  // namespace game
