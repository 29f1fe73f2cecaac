// The desktop game: opens the window on a scene ("Game" by default, "Demo" for the renderer's
// test track) and plays it; see `game --help`.
#include "app/demo/DemoScene.hpp"
#include "app/window/WindowApp.hpp"
#include "app/window/WindowOptions.hpp"
#include "game/backend/ServerComponent.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/scenes/GameScenes.hpp"

#include "engine/core/Engine.hpp"
#include "engine/platform/DesktopPlatformSignIn.hpp"
#include "engine/platform/DesktopPushNotifications.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Software GL drivers allocate and free large vertex buffers every draw; without this the
    // C library hands the memory back each time and page faults eat a third of the frame.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
#endif
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(app::WindowOptions::usage().c_str(), stdout);
            return 0;
        }
    std::string error;
    auto options = app::WindowOptions::parse(args, error);
    if (!options) {
        std::fprintf(stderr, "game: %s\n%s", error.c_str(), app::WindowOptions::usage().c_str());
        return 2;
    }
    // A player's launch without a seed: offline, where no run ticket brings one, its runs must
    // not all start alike; a session of counted frames stays the same every time.
    if (!options->seedGiven && options->frames == 0) options->seed = (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
    game::ServerComponent::useSettings(options->server);
    // The stores outlive the engine, which writes to them until its objects are gone.
    std::unique_ptr<engine::PreferenceStore> preferences;
    std::unique_ptr<engine::CredentialStore> credentials;
    if (!options->profileDirectory.empty()) {
        preferences = std::make_unique<engine::PreferenceStore>(options->profileDirectory);
        credentials = std::make_unique<engine::CredentialStore>(options->profileDirectory, engine::CredentialStore::Backend::Automatic);
        game::MyUtilities::useStores(*preferences, *credentials);
    }
    if (const auto today = options->today) game::MyUtilities::setClock([at = *today] { return at; });
    engine::Engine engine;
    if (!options->profileDirectory.empty()) {
        engine::DesktopPlatformSignIn::Settings signIn;
        signIn.profileDirectory = options->profileDirectory;
        engine.platform().use(std::make_unique<engine::DesktopPlatformSignIn>(signIn));
        engine.platform().use(std::make_unique<engine::DesktopPushNotifications>(std::filesystem::path(options->profileDirectory)));
    }
    game::registerGameScenes(engine);
    app::registerDemoScene(engine);
    app::WindowApp window(engine, std::move(*options));
    return window.run();
}
