// The runner's loop: feed the input due at the frame's start, step, and keep snapshots.
#include "engine/core/HeadlessRunner.hpp"

#include <cmath>
#include <fstream>

namespace engine {
namespace {

// Turns command-line arguments into RunnerOptions, then plays a scene at a fixed frame time and
// records its state as JSON. run settles what can fail early (script, scene name, dump file)
// before it seeds and loads the scene. Each frame then goes through beforeFrame, the script's due
// events, the engine step, betweenFrames, an optional snapshot and afterFrame. Failures come back
// as nullopt or false with a message in error.
bool parseUnsigned(const std::string& text, std::uint64_t& out) {
    // Digits only, because stoull also takes leading blanks and signs and would turn "-1" into a
    // huge number. A number too large for it still throws and ends in the catch.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    try {
        out = std::stoull(text);
    } catch (...) {
        return false;
    }
    return true;
}

bool parsePositive(const std::string& text, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(text, &used);
        // stod stops at the first character it can't use, so "1.5x" is caught by the length; it
        // also reads "inf" and "nan", which isfinite turns away.
        return used == text.size() && std::isfinite(out) && out > 0.0;
    } catch (...) {
        return false;
    }
}

}  // namespace

const char* RunnerOptions::usage() {
    return "usage: runner [--scene NAME] [--seed N] [--frames N | --seconds S] [--dt S]\n"
           "              [--inputs FILE] [--dump-state FILE [--dump-every N]]\n";
}

std::optional<RunnerOptions> RunnerOptions::parse(const std::vector<std::string>& args, std::string& error) {
    RunnerOptions o;
    std::optional<double> seconds;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Options come in pairs of flag and value, so a flag in last place has no value. A closing
        // --help gives nullopt with an empty message, which tells it apart from a bad argument.
        if (i + 1 >= args.size()) {
            error = flag == "--help" ? "" : "missing value after " + flag;
            if (flag != "--help" && flag.rfind("--", 0) != 0) error = "unknown argument \"" + flag + "\"";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (flag == "--scene") {
            o.scene = value;
        } else if (flag == "--seed") {
            // The comma sets error first and then returns nullopt.
            if (!parseUnsigned(value, o.seed)) return error = "--seed needs a whole number, not \"" + value + "\"", std::nullopt;
        } else if (flag == "--frames") {
            if (!parseUnsigned(value, o.frames)) return error = "--frames needs a whole number, not \"" + value + "\"", std::nullopt;
        } else if (flag == "--seconds") {
            double s = 0;
            if (!parsePositive(value, s)) return error = "--seconds needs a positive number, not \"" + value + "\"", std::nullopt;
            seconds = s;
        } else if (flag == "--dt") {
            if (!parsePositive(value, o.deltaTime)) return error = "--dt needs a positive number, not \"" + value + "\"", std::nullopt;
        } else if (flag == "--inputs") {
            o.inputsPath = value;
        } else if (flag == "--dump-state") {
            o.dumpPath = value;
        } else if (flag == "--dump-every") {
            if (!parseUnsigned(value, o.dumpEvery) || o.dumpEvery == 0)
                return error = "--dump-every needs a whole number above 0, not \"" + value + "\"", std::nullopt;
        } else {
            error = "unknown option \"" + flag + "\"";
            return std::nullopt;
        }
    }
    // Done after the loop so that --dt may follow --seconds; --seconds overrides --frames in
    // either order. 2 seconds at 1/60 give 120 frames, and rounding keeps a quotient just below
    // 120 from losing one.
    if (seconds) o.frames = static_cast<std::uint64_t>(std::llround(*seconds / o.deltaTime));
    return o;
}

nlohmann::json HeadlessRunner::snapshot(Engine& engine) {
    nlohmann::json state = engine.stateReport().collect();
    // Written after the collected sections, so these keys replace a section of the same name.
    state["scene"] = engine.activeSceneName();
    state["frame"] = engine.time().frameCount();
    state["time"] = engine.time().unscaledTime();
    state["objects"] = engine.scene().objectCount();
    state["activeObjects"] = engine.scene().activeObjectCount();
    return state;
}

bool HeadlessRunner::run(std::string& error) {
    std::optional<InputScript> script;
    if (!options.inputsPath.empty()) {
        script = InputScript::load(options.inputsPath, error);
        if (!script) return false;
    }
    if (!engine.hasScene(options.scene)) {
        error = "unknown scene \"" + options.scene + "\"";
        return false;
    }
    std::ofstream dump;
    if (!options.dumpPath.empty()) {
        // Opened before the run, so an unwritable path fails before any frame is played.
        dump.open(options.dumpPath);
        if (!dump) {
            error = options.dumpPath + ": cannot write the state dump";
            return false;
        }
    }
    // Seeded before loading, so that random numbers drawn from the engine while the scene loads
    // follow the seed too.
    engine.random().setSeed(options.seed);
    engine.loadScene(options.scene);
    const float dt = static_cast<float>(options.deltaTime);
    nlohmann::json series = nlohmann::json::array();
    for (std::uint64_t frame = 0; frame < options.frames; ++frame) {
        if (hooks.beforeFrame) hooks.beforeFrame(frame);
        // The time is the frame number times the frame time, not a running sum, so rounding errors
        // don't build up over a long run. Feeding comes before the step so the frame sees its
        // input.
        if (script) script->feedDue(static_cast<double>(frame) * options.deltaTime, engine.input(), &engine.ui(), hooks.fed);
        engine.step(dt);
        if (betweenFrames) betweenFrames();
        // Counts finished frames: with dumpEvery 10 the first snapshot follows frame index 9. The
        // test for 0 comes first to keep it out of the remainder.
        if (options.dumpEvery != 0 && (frame + 1) % options.dumpEvery == 0) series.push_back(snapshot(engine));
        if (hooks.afterFrame && !hooks.afterFrame(frame)) break;
    }
    last = snapshot(engine);
    if (dump.is_open()) {
        if (options.dumpEvery != 0) {
            // Ends the series with the final state without storing it twice: at every 10 frames, a
            // run of 25 adds a third entry, while a run of 20 keeps its two.
            if (series.empty() || series.back()["frame"] != last["frame"]) series.push_back(last);
            dump << series.dump(1) << '\n';
        } else {
            dump << last.dump(1) << '\n';
        }
        if (!dump) {
            error = options.dumpPath + ": writing the state dump failed";
            return false;
        }
    }
    return true;
}

}  // namespace engine
