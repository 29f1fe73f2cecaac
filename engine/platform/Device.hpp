// The device the game runs on, for the few things the game asks of it directly: opening
// a link in the system's browser or store (the update panel, the settings panel's links),
// one vibration (the rider's death), and which platform this is (Android, iOS, other).
#pragma once

#include <string>
#include <string_view>

namespace engine {

enum class Platform { Android, IOS, Other };

class Device {
public:
    virtual ~Device() = default;

    // Hands an http or https link to the system; any other text is refused with a log line.
    // True when the system took it.
    bool openUrl(std::string_view url);
    virtual void vibrate() = 0;
    virtual Platform platform() const = 0;
    virtual void update(double unscaledDeltaSeconds) = 0;

    // The link in the form handed to the system, or empty when it is not an absolute
    // http or https URL with a host.
    static std::string openableForm(std::string_view url);
    // The platform this build was compiled for.
    static Platform buildPlatform();

protected:
    virtual bool launch(const std::string& url) = 0;
};

}  // namespace engine
