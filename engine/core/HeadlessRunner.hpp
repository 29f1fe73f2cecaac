// Plays a scene at a fixed frame time with a seed and an optional input script, and writes the
// scene's observable state as JSON. The runner program, the tests and the benchmarks use it.
#pragma once

#include "engine/core/Engine.hpp"
#include "engine/core/InputScript.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct RunnerOptions {
    std::string scene = "Game";
    std::uint64_t seed = 1;
    std::uint64_t frames = 600;
    double deltaTime = 1.0 / 60.0;
    std::string inputsPath;
    std::string dumpPath;
    std::uint64_t dumpEvery = 0;

    // Reads the command line; on a bad argument gives nullopt with a message in error.
    static std::optional<RunnerOptions> parse(const std::vector<std::string>& args, std::string& error);
    static const char* usage();
};

class HeadlessRunner {
public:
    HeadlessRunner(Engine& engine, RunnerOptions options) : engine(engine), options(std::move(options)) {}

    // Loads the scene and the script and plays every frame. Returns false with a message for
    // an unknown scene, a bad script or an unwritable dump file.
    bool run(std::string& error);

    // Called before each frame's input (to feed input of its own, e.g. a recorded run), for
    // each script event fed, and after each frame; afterFrame returning false ends the run.
    struct Hooks {
        std::function<void(std::uint64_t frame)> beforeFrame;
        std::function<void(const InputScript::Event&)> fed;
        std::function<bool(std::uint64_t frame)> afterFrame;
    };
    void setHooks(Hooks value) { hooks = std::move(value); }

    // The state of the scene now: frame, time, object counts and every StateReport section.
    static nlohmann::json snapshot(Engine& engine);

    // Runs after every frame. The runner program lets the frame's web requests finish there,
    // so that on the runner's fixed clock a server answers within a frame and a run stays a
    // function of its seed, its inputs and the server's answers, not of the machine's speed.
    void setBetweenFrames(std::function<void()> hook) { betweenFrames = std::move(hook); }
    const nlohmann::json& lastSnapshot() const { return last; }

private:
    Engine& engine;
    RunnerOptions options;
    nlohmann::json last;
    std::function<void()> betweenFrames;
    Hooks hooks;
};

}  // namespace engine
