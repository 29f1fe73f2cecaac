// The platform services the game only calls (rewarded video, push notifications, platform
// sign-in, the device), held by the Engine (Engine::platform()) and advanced once a frame in
// phase 2 on unscaled time. It starts with the desktop stand-ins; tests and the phone builds
// put their own services in with use() before the game's managers take hold of them.
#pragma once

#include "engine/platform/Device.hpp"
#include "engine/platform/PlatformSignIn.hpp"
#include "engine/platform/PushNotifications.hpp"
#include "engine/platform/RewardedVideo.hpp"

#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class PlatformServices {
public:
    PlatformServices();
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    RewardedVideo& rewardedVideo() { return *rewarded; }
    PushNotifications& pushNotifications() { return *push; }
    PlatformSignIn& signIn() { return *platformSignIn; }
    Device& device() { return *deviceService; }

    // Replaces the service of that kind and gives the new one back in its own type, so a test
    // can keep scripting its fake. Whoever held the old one must have let it go: subscribers
    // of the old service are not carried over.
    template <class T>
    T& use(std::unique_ptr<T> service) {
        T& held = *service;
        if constexpr (std::is_base_of_v<RewardedVideo, T>) rewarded = std::move(service);
        else if constexpr (std::is_base_of_v<PushNotifications, T>) push = std::move(service);
        else if constexpr (std::is_base_of_v<PlatformSignIn, T>) platformSignIn = std::move(service);
        else {
            static_assert(std::is_base_of_v<Device, T>, "not a platform service");
            deviceService = std::move(service);
        }
        return held;
    }

    void update(double unscaledDeltaSeconds);

private:
    std::unique_ptr<RewardedVideo> rewarded;
    std::unique_ptr<PushNotifications> push;
    std::unique_ptr<PlatformSignIn> platformSignIn;
    std::unique_ptr<Device> deviceService;
};

}  // namespace engine
