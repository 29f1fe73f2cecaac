// A device that tests script: it records the links the game opened (after the same check
// the real ones make) and the vibrations, and plays whichever platform the test names.
#pragma once

#include "engine/platform/Device.hpp"

#include <string>
#include <vector>

namespace engine {

class FakeDevice final : public Device {
public:
    explicit FakeDevice(Platform platform = Platform::Other) : kind(platform) {}

    void vibrate() override { ++vibrations; }
    Platform platform() const override { return kind; }
    void update(double) override {}

    void setPlatform(Platform platform) { kind = platform; }

    std::vector<std::string> openedUrls;
    int vibrations = 0;
    // What the system answers to a link; false plays a device that has no browser.
    bool launchSucceeds = true;

protected:
    bool launch(const std::string& url) override {
        openedUrls.push_back(url);
        return launchSucceeds;
    }

private:
    Platform kind;
};

}  // namespace engine
