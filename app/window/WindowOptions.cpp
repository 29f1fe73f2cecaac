// Numbers are checked whole and in range, so a typo stops the program with a message.
#include "app/window/WindowOptions.hpp"

#include "game/profile/LocalDate.hpp"

#include <charconv>
#include <cstdlib>

namespace app {

namespace {

// Turns the command line into a checked set of options, or into an error message and no options at
// all. The server settings take their words first; the loop then matches what is left one word at
// a time, pulling in the next word where an option needs a value. Numbers go through one reader
// that accepts a value only if the whole text is a number within its limits, and leaves the target
// untouched otherwise: "12x", an empty text and an overflowing number all fail. Rules between
// options are checked after the loop.
template <class Number>
bool readNumber(const std::string& text, Number& out, Number low, Number high) {
    Number value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
    out = value;
    return true;
}

}  // namespace

std::optional<WindowOptions> WindowOptions::parse(const std::vector<std::string>& commandLine, std::string& error) {
    WindowOptions options;
    options.server = game::ServerSettings::fromEnvironment();
    std::vector<std::string> args = commandLine;
    if (!options.server.takeOptions(args, error)) return std::nullopt;
    std::string date;
    if (const char* fromEnvironment = std::getenv("LANTERN_DATE"); fromEnvironment && *fromEnvironment)
        date = fromEnvironment;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--scene") {
            if (!value(options.scene)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(options.screenshotPath)) return std::nullopt;
        } else if (a == "--ui-report") {
            if (!value(options.uiReportPath)) return std::nullopt;
        } else if (a == "--record") {
            if (!value(options.recordPath)) return std::nullopt;
        } else if (a == "--language") {
            if (!value(options.language)) return std::nullopt;
            if (options.language != "en" && options.language != "ar") {
                error = "--language needs en or ar";
                return std::nullopt;
            }
        } else if (a == "--date") {
            if (!value(date)) return std::nullopt;
        } else if (a == "--inputs") {
            if (!value(options.inputsPath)) return std::nullopt;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!readNumber<std::uint64_t>(v, options.frames, 1, 100'000'000)) {
                error = "--frames needs a whole number from 1";
                return std::nullopt;
            }
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            options.seconds = std::strtod(v.c_str(), &end);
            if (v.empty() || *end != '\0' || !(options.seconds > 0.0 && options.seconds <= 86400.0)) {
                error = "--seconds needs a number of seconds above 0";
                return std::nullopt;
            }
        } else if (a == "--width" || a == "--height") {
            if (!value(v)) return std::nullopt;
            int& target = a == "--width" ? options.width : options.height;
            if (!readNumber(v, target, 64, 16384)) {
                error = a + " needs a whole number of pixels from 64 to 16384";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!readNumber<std::uint64_t>(v, options.seed, 0, UINT64_MAX)) {
                error = "--seed needs a whole number";
                return std::nullopt;
            }
            options.seedGiven = true;
        } else if (a == "--profile") {
            if (!value(options.profileDirectory)) return std::nullopt;
        } else if (a == "--fps") {
            options.showFrameTime = true;
        } else if (a == "--uncapped") {
            options.uncapped = true;
        } else if (a == "--fullscreen") {
            options.fullscreen = true;
        } else if (a == "--gles") {
            options.gles = true;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    if (!options.inputsPath.empty() && options.frames == 0 && options.seconds == 0.0) {
        error = "--inputs needs --frames or --seconds";
        return std::nullopt;
    }
    if (!options.screenshotPath.empty() && options.frames == 0) options.frames = 1;
    if (!date.empty()) {
        std::string problem;
        options.today = game::LocalDate::noon(date, problem);
        if (!options.today) {
            error = "bad date: " + problem;
            return std::nullopt;
        }
    }
    return options;
}

std::string WindowOptions::usage() {
    return std::string("usage: game [options]\n"
                       "  --scene NAME        scene to open (default Startup, which signs in and goes on to Game;\n"
                       "                      Game opens the game at once; Demo is the renderer's test track)\n"
                       "  --width N --height N  window size in pixels (default 1280x720)\n"
                       "  --frames N          stop after N frames, stepping a fixed 1/60 s each\n"
                       "  --seconds S         stop after S seconds of real time, playing at real-time pace\n"
                       "  --screenshot FILE   write the last frame as a PNG (with --frames; default 1 frame)\n"
                       "  --inputs FILE       replay an input script as the runner does (with --frames)\n"
                       "  --record FILE       write each run's record to FILE at its game over, for the\n"
                       "                      runner's --replay\n"
                       "  --language en|ar    show the game in English or Arabic for this launch (default:\n"
                       "                      the player's choice in the settings, else LC_ALL, LC_MESSAGES, LANG)\n"
                       "  --date YYYY-MM-DD   the local date the game takes as today (also LANTERN_DATE)\n"
                       "  --ui-report FILE    with --screenshot: write the shot's texts and buttons with their\n"
                       "                      places on the screen as JSON\n"
                       "  --fps               show frame time and draw calls, and print them once a second\n"
                       "  --uncapped          no vsync and no 60 fps cap, to measure the frame time\n"
                       "  --fullscreen        start in fullscreen (F11 toggles)\n"
                       "  --gles              ask for an OpenGL ES 3.0 context\n"
                       "  --seed N            seed of the engine's random source (without it, runs take their\n"
                       "                      seeds from the server's run tickets, else a fresh one each\n"
                       "                      launch; 1 with --frames)\n"
                       "  --profile DIR       use the player profile (preferences, credentials) in DIR\n") +
           game::ServerSettings::usage() +
           "keys: arrows or WASD move, Space or Enter start, Escape back, Tab and Shift+Tab move the\n"
           "menus' focus, F11 fullscreen; a gamepad steers and moves through the menus (A, B, Start)\n";
}

}  // namespace app
