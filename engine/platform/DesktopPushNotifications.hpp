// The push-notification service on the desktop, where nothing can be pushed. Given a push
// user id (a development build may pass one to exercise the server registration) it
// reports that id as subscribed and grants permission, as a phone would; without one it
// refuses permission and reports no subscription.
#pragma once

#include "engine/platform/EventQueue.hpp"
#include "engine/platform/PushNotifications.hpp"

#include <string>

namespace engine {

class DesktopPushNotifications final : public PushNotifications {
public:
    DesktopPushNotifications() = default;
    explicit DesktopPushNotifications(std::string pushUserId) : pushUserId(std::move(pushUserId)) {}

    void initialise(std::string_view appId, const PushSettings& settings, OpenedHandler onOpened) override;
    void addSubscriptionObserver(SubscriptionObserver observer) override;
    void promptForPermission(PermissionAnswer answer) override;
    void update(double) override { queue.deliver(); }

private:
    std::string pushUserId;
    bool initialised = false;
    EventQueue queue;
};

}  // namespace engine
