// Calls made before initialise() are dropped with a debug line, as a real service would
// ignore them.
#include "engine/platform/DesktopPushNotifications.hpp"

#include "engine/core/Log.hpp"
#include "engine/store/ProfileDirectory.hpp"

#include <cstdio>
#include <fstream>
#include <random>

namespace engine {

// Returns the first line of the id file, or makes an id when the file is missing or that line is
// empty.
std::string DesktopPushNotifications::profilePushId() const {
    const auto directory = profileDirectory.empty() ? ProfileDirectory::resolve() : profileDirectory;
    const auto file = directory / idFileName;
    std::string id;
    if (std::ifstream in(file); in && std::getline(in, id) && !id.empty()) return id;
    std::random_device entropy;
    char made[40];
    std::snprintf(made, sizeof made, "desktop-push-%08x%08x", entropy(), entropy());
    id = made;
    // The directory must exist before the file is opened. If either step fails, the new id still
    // serves for this run.
    if (!ProfileDirectory::ensure(directory) || !(std::ofstream(file, std::ios::trunc) << id << '\n'))
        Log::warning("push notifications: cannot keep the push id in " + file.string() + "; it changes next time");
    return id;
}

// Only the first call counts. An id given to the constructor is left as it is, even when empty,
// and the opened handler is never called.
void DesktopPushNotifications::initialise(std::string_view appId, const PushSettings&, OpenedHandler) {
    if (initialised) return;
    initialised = true;
    if (fromProfile) pushUserId = profilePushId();
    Log::debug("push notifications: desktop stand-in for app " + std::string(appId));
}

void DesktopPushNotifications::addSubscriptionObserver(SubscriptionObserver observer) {
    if (!initialised) {
        Log::debug("push notifications: observer added before initialise; ignored");
        return;
    }
    // An empty id plays the device without a subscription, so the observer hears nothing at all.
    if (pushUserId.empty() || !observer) return;
    // The observer runs from update(), not inside this call, and the event carries its own copy of
    // the id.
    queue.post([observer = std::move(observer), id = pushUserId] { observer({.pushUserId = id, .subscribed = true}); });
}

void DesktopPushNotifications::promptForPermission(PermissionAnswer answer) {
    if (!initialised) {
        Log::debug("push notifications: permission prompt before initialise; ignored");
        return;
    }
    if (!answer) return;
    // Unlike the observer, a refusal is answered too: an empty id gives false.
    queue.post([answer = std::move(answer), accepted = !pushUserId.empty()] { answer(accepted); });
}

}  // namespace engine
