// A push-notification service that tests script: it records how the game initialised it
// and lets the test raise subscription changes, the permission answer and opened
// notifications, delivered at the next update().
#pragma once

#include "engine/platform/EventQueue.hpp"
#include "engine/platform/PushNotifications.hpp"

#include <string>

namespace engine {

class FakePushNotifications final : public PushNotifications {
public:
    void initialise(std::string_view appId, const PushSettings& settings, OpenedHandler onOpened) override;
    void addSubscriptionObserver(SubscriptionObserver newObserver) override { observer = std::move(newObserver); }
    void promptForPermission(PermissionAnswer answer) override;
    void update(double) override { queue.deliver(); }

    void raiseSubscriptionChange(SubscriptionChange change);
    // Answers the prompt the game made, once; without one nothing happens.
    void answerPermission(bool accepted);
    void raiseOpened(OpenedNotification notification);

    bool hasObserver() const { return static_cast<bool>(observer); }
    bool promptPending() const { return static_cast<bool>(pendingAnswer); }

    int initialiseCalls = 0;
    int promptCalls = 0;
    std::string appId;
    PushSettings settings;

private:
    OpenedHandler opened;
    SubscriptionObserver observer;
    PermissionAnswer pendingAnswer;
    EventQueue queue;
};

}  // namespace engine
