// Push registration: once the player has a server account, starts the push-notification
// service (once per process) and tells the game server the device's push user id whenever the
// subscription reports one. The sign-in flow and the start-up screen call Init(); it lives on
// a persistent object of the start-up scene, reached through Instance.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/platform/PushNotifications.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

class OneSignalManager : public engine::Component {
public:
    std::string onSignalAppId;
    static OneSignalManager* Instance;
    bool initialized = false;

    static constexpr const char* objectName = "OneSignalManager";

    void Init();
    void OneSignal_subscriptionObserver(const engine::SubscriptionChange* stateChanges);
    void OneSignal_promptForPushNotificationsResponse(bool accepted);
    void HandleNotificationOpened(const engine::OpenedNotification& result);

    // The push ids sent to the server, in order (the dump shows them).
    std::vector<std::string> sentIds;

protected:
    void awake() override;
    void onDestroy() override;

private:
    std::shared_ptr<OneSignalManager*> self;
    std::uint64_t reportToken = 0;
};

}  // namespace game
