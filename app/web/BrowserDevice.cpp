// The page's window and navigator do the work. A link opened with "noopener" gives the page no
// handle on the new tab, so whether a blocker stopped it cannot be seen: it counts as taken.
#include "app/web/BrowserDevice.hpp"

#include "engine/core/Log.hpp"

#include <emscripten.h>

EM_JS(void, lantern_open_link, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });

EM_JS(int, lantern_vibrate, (int milliseconds), {
    return typeof navigator.vibrate === "function" && navigator.vibrate(milliseconds) ? 1 : 0;
});

namespace app {

namespace {
// As long as the death's jolt on a phone.
constexpr int vibrationMilliseconds = 200;
}  // namespace

void BrowserDevice::vibrate() {
    if (lantern_vibrate(vibrationMilliseconds) == 0) engine::Log::debug("vibrate: the browser has no vibration here");
}

bool BrowserDevice::launch(const std::string& url) {
    lantern_open_link(url.c_str());
    return true;
}

}  // namespace app
