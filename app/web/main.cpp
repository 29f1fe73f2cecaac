// The web build's entry: reads the profile from the browser's storage, then starts the game on
// the start-up scene against the server that served the page (same origin) and hands the frame
// loop to the browser. The page's script reaches the game through the exported lantern_*
// functions (the page hidden, the phone keyboard's text, the state and frame times for tests).
#include "app/web/BrowserDevice.hpp"
#include "app/web/ProfileSync.hpp"
#include "app/web/WebApp.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/backend/ServerComponent.hpp"
#include "game/backend/ServerSettings.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/scenes/GameScenes.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

EM_JS(char*, lantern_page_origin, (), {
    var origin = location.origin + "/";
    var size = lengthBytesUTF8(origin) + 1;
    var copy = _malloc(size);
    stringToUTF8(origin, copy, size);
    return copy;
});

EM_JS(void, lantern_cannot_start, (const char* why), {
    if (Module.lanternCannotStart) Module.lanternCannotStart(UTF8ToString(why));
});

EM_JS(void, lantern_started, (), {
    if (Module.lanternStarted) Module.lanternStarted();
});

namespace {

// Everything the page keeps for as long as it is open.
struct Page {
    std::unique_ptr<engine::PreferenceStore> preferences;
    std::unique_ptr<engine::CredentialStore> credentials;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<app::WebApp> app;
    std::string reply;
};

Page& page() {
    static Page kept;
    return kept;
}

void frame(void*) { page().app->frame(); }

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (page().app) page().app->setHidden(event->hidden != 0);
    return EM_FALSE;
}

void start() {
    Page& kept = page();
    const std::string profile = std::string(app::ProfileSync::mountPoint) + "/default";
    kept.preferences = std::make_unique<engine::PreferenceStore>(profile);
    kept.credentials = std::make_unique<engine::CredentialStore>(profile, engine::CredentialStore::Backend::File);
    game::MyUtilities::useStores(*kept.preferences, *kept.credentials);

    game::ServerSettings server = game::ServerSettings::fromEnvironment();
    const std::unique_ptr<char, decltype(&std::free)> origin(lantern_page_origin(), &std::free);
    if (const auto url = game::ServerSettings::normaliseBaseUrl(origin.get())) server.baseUrl = *url;
    game::ServerComponent::useSettings(server);

    kept.engine = std::make_unique<engine::Engine>();
    kept.engine->platform().use(std::make_unique<app::BrowserDevice>());
    game::registerGameScenes(*kept.engine);
    kept.app = std::make_unique<app::WebApp>(*kept.engine, *kept.preferences);
    std::string error;
    if (!kept.app->start(error)) {
        engine::Log::error("web: " + error);
        lantern_cannot_start(error.c_str());
        return;
    }
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &visibilityChanged);
    lantern_started();
    emscripten_set_main_loop_arg(&frame, nullptr, 0, EM_FALSE);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void lantern_page_hidden(int hidden) {
    if (page().app) page().app->setHidden(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void lantern_type_text(const char* text) {
    if (page().app) page().app->typeText(text);
}

EMSCRIPTEN_KEEPALIVE void lantern_edit_key(int sdlKey) {
    if (page().app) page().app->editKey(sdlKey);
}

// The engine's state report (what the headless runner dumps), as JSON.
EMSCRIPTEN_KEEPALIVE const char* lantern_state() {
    Page& kept = page();
    if (!kept.engine) return "{}";
    nlohmann::json state = kept.engine->stateReport().collect();
    state["stored"] = {{"coins", game::MyUtilities::getCoins()},
                       {"bestScore", game::MyUtilities::getBestScore()},
                       {"playedGames", game::MyUtilities::getPlayedGames()}};
    kept.reply = state.dump();
    return kept.reply.c_str();
}

EMSCRIPTEN_KEEPALIVE void lantern_hold(int held) {
    if (page().app) page().app->hold(held != 0);
}

EMSCRIPTEN_KEEPALIVE void lantern_report_next_frame(const char* path) {
    if (page().app) page().app->reportNextFrame(path);
}

EMSCRIPTEN_KEEPALIVE const char* lantern_element_rect(const char* name) {
    Page& kept = page();
    kept.reply = kept.app ? kept.app->elementRect(name) : std::string();
    return kept.reply.c_str();
}

// The main-loop callback's time of each frame so far, in milliseconds, as a JSON list.
EMSCRIPTEN_KEEPALIVE const char* lantern_frame_times() {
    Page& kept = page();
    kept.reply = kept.app ? nlohmann::json(kept.app->frameTimes()).dump() : "[]";
    return kept.reply.c_str();
}

}  // extern "C"

int main() {
    // The salt file and the profile are found where the desktop looks, inside the page's files.
    setenv("HOME", "/home/web_user", 0);
    setenv("XDG_CONFIG_HOME", "/config", 1);
    app::ProfileSync::mount(&start);
    return 0;
}
