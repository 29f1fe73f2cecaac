// The push-notification service on the desktop, where nothing can be pushed. It registers
// once, like a phone: at the first initialise it takes the profile's push user id (made then
// and kept in the profile, so the server sees one device), reports it as subscribed and grants
// permission. Given an id of its own it reports that one; given an empty one it plays a device
// that refuses permission and reports no subscription.
#pragma once

#include "engine/platform/EventQueue.hpp"
#include "engine/platform/PushNotifications.hpp"

#include <filesystem>
#include <string>

namespace engine {

class DesktopPushNotifications final : public PushNotifications {
public:
    // The profile's push id; an empty directory means the default profile.
    explicit DesktopPushNotifications(std::filesystem::path profileDirectory = {})
        : profileDirectory(std::move(profileDirectory)), fromProfile(true) {}
    explicit DesktopPushNotifications(std::string pushUserId) : pushUserId(std::move(pushUserId)) {}
    explicit DesktopPushNotifications(const char* pushUserId) : pushUserId(pushUserId) {}

    static constexpr const char* idFileName = "desktop-push-id";
    const std::string& registeredId() const { return pushUserId; }

    void initialise(std::string_view appId, const PushSettings& settings, OpenedHandler onOpened) override;
    void addSubscriptionObserver(SubscriptionObserver observer) override;
    void promptForPermission(PermissionAnswer answer) override;
    void update(double) override { queue.deliver(); }

private:
    std::string profilePushId() const;

    std::filesystem::path profileDirectory;
    std::string pushUserId;
    bool fromProfile = false;
    bool initialised = false;
    EventQueue queue;
};

}  // namespace engine
