// Builds the start-up scene the game opens on: a night sky with the crescent, the title, a
// quiet progress mark and the hidden update panel, the start-up screen's logic
// (SplashManager) with its scene settings, and, on the first load, the persistent sign-in
// flow, push registration and request layer. registerGameScenes registers it.
#pragma once

namespace engine {
class Engine;
}

namespace game {

class SplashManager;

class StartupScreen {
public:
    // The start-up scene's name: the window, scripts/play and the runner start there.
    static constexpr const char* sceneName = "Startup";
    // Configuration keys of the allowed versions and store links; the server's configuration
    // lists the same keys.
    static constexpr const char* androidVersionKey = "android_version";
    static constexpr const char* androidUrlKey = "android_url";
    static constexpr const char* iosVersionKey = "ios_version";
    static constexpr const char* iosUrlKey = "ios_url";
    // The push service's id of this game.
    static constexpr const char* pushAppId = "lantern-run";
    // Object names the runner's input scripts and the tests click.
    static constexpr const char* updatePanelName = "UpdatePanel";
    static constexpr const char* updateButtonName = "UpdateButton";

    static SplashManager& build(engine::Engine& engine);
};

}  // namespace game
