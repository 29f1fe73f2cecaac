// The device of a run played back on the server: every link is taken as a desktop would take
// it, so the game goes the same way, and goes nowhere; a vibration does nothing. RunReplay
// puts it in place of the desktop device, which starts programs on the host.
#pragma once

#include "engine/platform/Device.hpp"

namespace engine {

class InertDevice final : public Device {
public:
    void vibrate() override {}
    Platform platform() const override { return buildPlatform(); }
    void update(double) override {}

protected:
    bool launch(const std::string&) override { return true; }
};

}  // namespace engine
