// The window program's command line: which scene, the window size, and the screenshot, frame
// count, input script, run record, frame-time display and benchmark switches, and where the game server is
// (--server, --offline, --ca-file). main() reads it; see `game --help`.
#pragma once

#include "game/backend/ServerSettings.hpp"
#include "game/scenes/StartupScreen.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct WindowOptions {
    std::string scene = game::StartupScreen::sceneName;
    int width = 1280;
    int height = 720;
    // 0 runs until the window closes; otherwise the program stops after that many frames.
    std::uint64_t frames = 0;
    // With no frames: 0 runs until the window closes; otherwise the program stops after that
    // many seconds of real time, the logic keeping its real-time pace.
    double seconds = 0.0;
    std::string screenshotPath;
    // An input script as the headless runner replays (engine/core/InputScript.hpp), fed by the
    // logic's steps, so a screenshot can show a scene past its first screen; needs frames or
    // seconds.
    std::string inputsPath;
    // Where each run's record goes at its game over (game/verify/RunRecord.hpp); empty keeps none.
    std::string recordPath;
    // "en" or "ar" for this launch, ahead of the profile's choice; empty: the profile or locale.
    std::string language;
    // Where the screenshot's UI report goes (UiReport.hpp); empty writes none.
    std::string uiReportPath;
    // The moment the game takes as now (--date or LANTERN_DATE); the system clock without one.
    std::optional<std::chrono::system_clock::time_point> today;
    bool showFrameTime = false;
    // Renders as fast as it can (no vsync, no 60 fps cap), for measuring the frame time.
    bool uncapped = false;
    bool fullscreen = false;
    // Asks for an OpenGL ES 3.0 context instead of OpenGL 3.3 core.
    bool gles = false;
    // Without --seed: 1 for a session of counted frames (--frames), which replays the same;
    // otherwise drawn from the system's entropy at each launch, so an offline launch's runs
    // differ (the record keeps the seed, so a replay holds).
    std::uint64_t seed = 1;
    // A seed given on the command line asks for that run; without one, runs take the seeds of
    // the server's tickets and upload their records.
    bool seedGiven = false;
    // The player profile's directory (preferences, credentials), as the headless runner takes
    // it; empty: the usual one.
    std::string profileDirectory;
    // The environment's server settings with the command line's changes.
    game::ServerSettings server;

    // Reads the command line; on a bad argument gives nullopt with a message in error.
    static std::optional<WindowOptions> parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage();
};

}  // namespace app
