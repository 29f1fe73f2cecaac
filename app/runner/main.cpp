// The headless runner: plays one of the game's scenes frame by frame without a window and
// prints a summary; see `runner --help`.
#include "engine/core/HeadlessRunner.hpp"
#include "game/scenes/GameScenes.hpp"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(engine::RunnerOptions::usage(), stdout);
            return 0;
        }
    std::string error;
    const auto options = engine::RunnerOptions::parse(args, error);
    if (!options) {
        std::fprintf(stderr, "runner: %s\n%s", error.c_str(), engine::RunnerOptions::usage());
        return 2;
    }
    engine::Engine engine;
    game::registerGameScenes(engine);
    engine::HeadlessRunner runner(engine, *options);
    if (!runner.run(error)) {
        std::fprintf(stderr, "runner: %s\n", error.c_str());
        return 1;
    }
    const auto& state = runner.lastSnapshot();
    std::printf("scene %s: %llu frames, %.2f s, %zu objects (%zu active)\n", options->scene.c_str(),
                static_cast<unsigned long long>(state["frame"].get<std::uint64_t>()), state["time"].get<double>(),
                state["objects"].get<std::size_t>(), state["activeObjects"].get<std::size_t>());
    return 0;
}
