// The window's frame loop: opens the window on a scene, feeds SDL's input to the engine,
// steps the engine, renders its RenderWorld and presents at 60 frames per second. main() of
// the `game` program runs one.
//
// Clock: the logic always advances in steps of 1/60 s, as many as the real time since the last
// displayed frame asks for (at most four; a longer stall is dropped), and the picture is drawn
// after the last, so a run in the window is the same function of its seed and inputs as in the
// headless runner, and its record (--record) plays back there. With --frames each displayed
// frame is one step, so screenshots and benchmarks are the same run every time. While the
// window has no focus nothing steps.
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
