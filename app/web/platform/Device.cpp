// The device's link check in the browser, on the browser's own URL parser in place of libcurl's:
// a link from the server's configuration must not become a script or another scheme's page.
#include "engine/platform/Device.hpp"

#include "engine/core/Log.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

// The normalised link, or an empty text for anything that is not http or https with a host.
EM_JS(char*, lantern_openable_url, (const char* text), {
    var url;
    try {
        url = new URL(UTF8ToString(text));
    } catch (e) {
        return 0;
    }
    if ((url.protocol !== "http:" && url.protocol !== "https:") || url.hostname === "") return 0;
    var size = lengthBytesUTF8(url.href) + 1;
    var copy = _malloc(size);
    stringToUTF8(url.href, copy, size);
    return copy;
});

namespace engine {

std::string Device::openableForm(std::string_view url) {
    const std::unique_ptr<char, decltype(&std::free)> parsed(lantern_openable_url(std::string(url).c_str()), &std::free);
    return parsed ? std::string(parsed.get()) : std::string();
}

bool Device::openUrl(std::string_view url) {
    const std::string openable = openableForm(url);
    if (openable.empty()) {
        Log::warning("not opening \"" + std::string(url) + "\": only http and https links are opened");
        return false;
    }
    return launch(openable);
}

Platform Device::buildPlatform() { return Platform::Other; }

}  // namespace engine
