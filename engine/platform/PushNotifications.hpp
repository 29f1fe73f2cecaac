// The push-notification service. The game's push registration initialises it with the app
// id and settings, observes the subscription for the device's push user id (which it sends
// to the game server) and asks the player for permission; callbacks arrive from update().
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct PushSettings {
    enum class ForegroundDisplay { None, InAppAlert, Notification };
    // Whether the service asks for permission by itself at initialisation.
    bool autoPrompt = false;
    // Whether links of a notification open inside the app rather than in the browser.
    bool inAppLaunchUrl = false;
    ForegroundDisplay foregroundDisplay = ForegroundDisplay::Notification;
};

struct SubscriptionChange {
    std::optional<std::string> pushUserId;
    bool subscribed = false;

    // The text form the registration writes to its debug log.
    std::string text() const {
        return "{to: {userId: " + pushUserId.value_or("none") + ", subscribed: " + (subscribed ? "True" : "False") +
               "}}";
    }
};

struct OpenedNotification {
    std::string notificationId;
    std::string title;
    std::string body;
    std::string additionalDataJson;
};

class PushNotifications {
public:
    using OpenedHandler = std::function<void(const OpenedNotification&)>;
    using SubscriptionObserver = std::function<void(const SubscriptionChange&)>;
    using PermissionAnswer = std::function<void(bool accepted)>;

    virtual ~PushNotifications() = default;

    virtual void initialise(std::string_view appId, const PushSettings& settings, OpenedHandler onOpened) = 0;
    virtual void addSubscriptionObserver(SubscriptionObserver observer) = 0;
    virtual void promptForPermission(PermissionAnswer answer) = 0;
    virtual void update(double unscaledDeltaSeconds) = 0;
};

}  // namespace engine
