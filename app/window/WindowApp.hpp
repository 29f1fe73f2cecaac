// The window's frame loop: opens the window on a scene, feeds SDL's input to the engine,
// steps the engine, renders its RenderWorld and presents at 60 frames per second. main() of
// the `game` program runs one.
//
// Clock: the engine steps by the measured frame time (clamped to 0.1 s, so a stall does not
// throw the run forward); with --frames it steps a fixed 1/60 s, so screenshots and
// benchmarks are the same run every time. While the window has no focus nothing steps.
#pragma once

#include "app/window/WindowOptions.hpp"

#include "engine/core/Engine.hpp"

namespace app {

class WindowApp {
public:
    WindowApp(engine::Engine& engine, WindowOptions options) : engine(engine), options(std::move(options)) {}

    // Runs until the window closes or the frame count is reached; the process exit code.
    int run();

private:
    engine::Engine& engine;
    WindowOptions options;
};

}  // namespace app
