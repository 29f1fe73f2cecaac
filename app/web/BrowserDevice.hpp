// The phone's browser as the game's device: links open in a new tab through window.open,
// vibration goes to navigator.vibrate (where the browser has it), and the platform is "other".
// The web front end puts it into the engine's platform services in place of the desktop's.
#pragma once

#include "engine/platform/Device.hpp"

namespace app {

class BrowserDevice final : public engine::Device {
public:
    void vibrate() override;
    engine::Platform platform() const override { return buildPlatform(); }
    void update(double) override {}

protected:
    bool launch(const std::string& url) override;
};

}  // namespace app
