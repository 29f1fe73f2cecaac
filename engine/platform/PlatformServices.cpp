// The desktop stand-ins are the default set, so the whole game runs on a desktop and
// headless with no set-up.
#include "engine/platform/PlatformServices.hpp"

#include "engine/platform/DesktopDevice.hpp"
#include "engine/platform/DesktopPlatformSignIn.hpp"
#include "engine/platform/DesktopPushNotifications.hpp"
#include "engine/platform/DesktopRewardedVideo.hpp"

namespace engine {

PlatformServices::PlatformServices()
    : rewarded(std::make_unique<DesktopRewardedVideo>()),
      push(std::make_unique<DesktopPushNotifications>()),
      platformSignIn(std::make_unique<DesktopPlatformSignIn>()),
      deviceService(std::make_unique<DesktopDevice>()) {}

void PlatformServices::update(double unscaledDeltaSeconds) {
    rewarded->update(unscaledDeltaSeconds);
    push->update(unscaledDeltaSeconds);
    platformSignIn->update(unscaledDeltaSeconds);
    deviceService->update(unscaledDeltaSeconds);
}

}  // namespace engine
