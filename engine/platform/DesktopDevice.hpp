// The desktop as the game's device: links open through xdg-open in the user's browser,
// vibration is a debug log line, and the platform is the build's (other, on a desktop).
#pragma once

#include "engine/platform/Device.hpp"

#include <sys/types.h>

#include <vector>

namespace engine {

class DesktopDevice final : public Device {
public:
    DesktopDevice() = default;
    ~DesktopDevice() override;
    DesktopDevice(const DesktopDevice&) = delete;
    DesktopDevice& operator=(const DesktopDevice&) = delete;

    void vibrate() override;
    Platform platform() const override { return buildPlatform(); }
    // Collects the launchers that have finished.
    void update(double unscaledDeltaSeconds) override;

    std::size_t launchersRunning() const { return launchers.size(); }

protected:
    bool launch(const std::string& url) override;

private:
    void reap(bool reportFailures);

    std::vector<pid_t> launchers;
};

}  // namespace engine
