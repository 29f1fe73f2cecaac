// Calls made before initialise() are dropped with a debug line, as a real service would
// ignore them.
#include "engine/platform/DesktopPushNotifications.hpp"

#include "engine/core/Log.hpp"

namespace engine {

void DesktopPushNotifications::initialise(std::string_view appId, const PushSettings&, OpenedHandler) {
    if (initialised) return;
    initialised = true;
    Log::debug("push notifications: desktop stand-in for app " + std::string(appId));
}

void DesktopPushNotifications::addSubscriptionObserver(SubscriptionObserver observer) {
    if (!initialised) {
        Log::debug("push notifications: observer added before initialise; ignored");
        return;
    }
    if (pushUserId.empty() || !observer) return;
    queue.post([observer = std::move(observer), id = pushUserId] { observer({.pushUserId = id, .subscribed = true}); });
}

void DesktopPushNotifications::promptForPermission(PermissionAnswer answer) {
    if (!initialised) {
        Log::debug("push notifications: permission prompt before initialise; ignored");
        return;
    }
    if (!answer) return;
    queue.post([answer = std::move(answer), accepted = !pushUserId.empty()] { answer(accepted); });
}

}  // namespace engine
