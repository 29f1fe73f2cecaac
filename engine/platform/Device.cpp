// Links are checked with libcurl's URL parser before any platform sees them: a link from
// the server's configuration must not become a local file, a script or a program option.
#include "engine/platform/Device.hpp"

#include "engine/core/Log.hpp"

#include <curl/curl.h>

#include <memory>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace engine {
namespace {

struct UrlCleanup {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct PartFree {
    void operator()(char* part) const { curl_free(part); }
};

std::string part(CURLU* url, CURLUPart which) {
    char* raw = nullptr;
    if (curl_url_get(url, which, &raw, 0) != CURLUE_OK) return {};
    const std::unique_ptr<char, PartFree> owned(raw);
    return raw;
}

}  // namespace

std::string Device::openableForm(std::string_view url) {
    const std::unique_ptr<CURLU, UrlCleanup> parsed(curl_url());
    if (parsed == nullptr || curl_url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK)
        return {};
    const std::string scheme = part(parsed.get(), CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https") return {};
    if (part(parsed.get(), CURLUPART_HOST).empty()) return {};
    return part(parsed.get(), CURLUPART_URL);
}

bool Device::openUrl(std::string_view url) {
    const std::string openable = openableForm(url);
    if (openable.empty()) {
        Log::warning("not opening \"" + std::string(url) + "\": only http and https links are opened");
        return false;
    }
    return launch(openable);
}

Platform Device::buildPlatform() {
#if defined(__ANDROID__)
    return Platform::Android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    return Platform::IOS;
#else
    return Platform::Other;
#endif
}

}  // namespace engine
