// The desktop's device in the web build, which has no programs to start: the page replaces it
// with BrowserDevice before the game runs, and the headless runner under Node, which keeps it,
// only logs the links it is asked to open.
#include "engine/platform/DesktopDevice.hpp"

#include "engine/core/Log.hpp"

namespace engine {

DesktopDevice::~DesktopDevice() = default;

void DesktopDevice::vibrate() { Log::debug("vibrate"); }

bool DesktopDevice::launch(const std::string& url) {
    Log::info("not opening " + url + ": no browser to hand it to here");
    return false;
}

void DesktopDevice::update(double) {}

void DesktopDevice::reap(bool) {}

}  // namespace engine
