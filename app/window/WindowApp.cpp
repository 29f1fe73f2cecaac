// Members are built in the order SDL needs them and die in reverse: SDL, window and context,
// the renderers that hold GL objects.
#include "app/window/WindowApp.hpp"

#include "app/render/ModelIcons.hpp"
#include "app/render/OverlayRenderer.hpp"
#include "app/render/SceneRenderer.hpp"
#include "app/render/UiRenderer.hpp"
#include "app/sound/Mixer.hpp"
#include "app/sound/SoundBridge.hpp"
#include "app/text/TextRenderer.hpp"
#include "app/window/FrameStats.hpp"
#include "app/window/GameWindow.hpp"
#include "app/window/InputBridge.hpp"
#include "app/window/Screenshot.hpp"
#include "app/window/UiReport.hpp"
#include "app/window/SdlSession.hpp"

#include "engine/core/InputScript.hpp"
#include "game/backend/ServerComponent.hpp"
#include "game/verify/RunRecorder.hpp"
#include "engine/core/Log.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/shell/menus/Language.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdio>

namespace app {

namespace {

// Runs the game in a window, from starting SDL to the process exit code. Set-up stops at the first
// required part that fails, while text, icons and sound may be absent and are checked wherever
// they are used. Each turn of the loop hands events to the input bridge, pays off the real time
// owed in fixed engine steps, draws the scene and then the UI over it, and swaps. The recorder
// sees both the inputs and the steps, so each step has to be followed by its afterStep call.
constexpr double frameSeconds = 1.0 / 60.0;
// A stall of more than a few steps is dropped rather than caught up, so the game slows down
// for a moment instead of jumping forward.
constexpr int mostStepsPerFrame = 4;

// The counter's tick length differs between machines, so the difference means nothing until it is
// divided by the frequency.
double secondsSince(Uint64 start) {
    return static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

int WindowApp::run() {
    const SdlSession sdl;
    if (!sdl.ok()) {
        std::fprintf(stderr, "game: cannot start SDL: %s\n", sdl.error().c_str());
        return 1;
    }
    WindowSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.fullscreen = options.fullscreen;
    settings.gles = options.gles;
    settings.vsync = !options.uncapped;
    std::string error;
    const auto window = GameWindow::open(settings, error);
    if (!window) {
        std::fprintf(stderr, "game: %s\n", error.c_str());
        return 1;
    }
    auto renderer = SceneRenderer::create(window->dialect(), error);
    if (!renderer) {
        std::fprintf(stderr, "game: %s\n", error.c_str());
        return 1;
    }

    auto overlay = OverlayRenderer::create(window->dialect(), error);
    if (!overlay) {
        std::fprintf(stderr, "game: %s\n", error.c_str());
        return 1;
    }
    // Without fonts the game still plays; only texts are missing.
    const auto text = TextRenderer::create(error);
    if (!text) engine::Log::warning("window: no text: " + error);
    UiRenderer uiRenderer;
    // Without icons the store still works; its rows show no pictures.
    auto icons = ModelIcons::create(window->dialect(), error);
    if (!icons) engine::Log::warning("window: no store icons: " + error);
    else uiRenderer.useModelIcons(&*icons);
    // Without sound the game still plays, silently.
    const auto mixer = Mixer::open(error);
    if (!mixer) engine::Log::warning("window: no sound: " + error);
    else engine::Log::info("window: sound through the " + mixer->driver() + " driver");
    std::optional<SoundBridge> sound;
    if (mixer) sound.emplace(engine.sound(), *mixer);

    std::optional<engine::InputScript> script;
    if (!options.inputsPath.empty()) {
        script = engine::InputScript::load(options.inputsPath, error);
        if (!script) {
            std::fprintf(stderr, "game: %s\n", error.c_str());
            return 1;
        }
    }

    if (!options.language.empty()) game::Language::setOverride(options.language);
    game::RunRecorder recorder(engine, options.seed, options.recordPath);
    recorder.useTickets(!options.seedGiven);
    InputBridge bridge(engine.input(), engine.ui());
    bridge.setRecorder(&recorder);
    bridge.setWindowSize(window->windowSize());
    bridge.openGamepads();
    const bool fixedStep = options.frames > 0;
    engine.random().setSeed(options.seed);
    if (!engine.loadScene(options.scene)) {
        std::fprintf(stderr, "game: no scene named \"%s\"\n", options.scene.c_str());
        return 2;
    }

    // A run the player cannot see pauses, through the input so that its record replays it; a
    // session of counted frames (screenshots, benchmarks) plays on regardless.
    const auto outOfSight = [&bridge, fixedStep = options.frames > 0] {
        if (!fixedStep) bridge.outOfSight();
    };
    FrameStats stats;
    bool running = true;
    bool focused = true;
    std::uint64_t frame = 0;
    // Real time not yet stepped; the logic advances in whole steps of 1/60 s.
    double owed = 0.0;
    Uint64 previousStart = SDL_GetPerformanceCounter();
    const Uint64 launched = previousStart;
    while (running) {
        const Uint64 start = SDL_GetPerformanceCounter();
        const double interval = static_cast<double>(start - previousStart) / static_cast<double>(SDL_GetPerformanceFrequency());
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                running = false;
            } else if (event.type == SDL_APP_WILLENTERBACKGROUND || event.type == SDL_APP_TERMINATING) {
                // The system may end a program in the background without another word.
                game::MyUtilities::flush();
                outOfSight();
            } else if (event.type == SDL_WINDOWEVENT && event.window.windowID == window->id()) {
                switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused = false;
                    game::MyUtilities::flush();
                    outOfSight();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: outOfSight(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: focused = true; break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: bridge.setWindowSize(window->windowSize()); break;
                case SDL_WINDOWEVENT_CLOSE: running = false; break;
                default: break;
                }
            } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
                window->toggleFullscreen();
            } else {
                bridge.handle(event);
            }
        }
        if (!running) break;
        if (!focused && !fixedStep) {
            // Sleep until something happens; the clock restarts when focus comes back.
            SDL_WaitEventTimeout(nullptr, 250);
            previousStart = SDL_GetPerformanceCounter();
            continue;
        }
        previousStart = start;

        bridge.followTextFocus();
        // With --frames every displayed frame is one step, so the same frame count is the same run.
        // A display at 60 Hz keeps one step a frame despite the jitter of its measured interval.
        const double steps = std::abs(interval / frameSeconds - 1.0) < 0.05 ? 1.0 : interval / frameSeconds;
        owed = fixedStep ? 1.0 : std::min(owed + steps, static_cast<double>(mostStepsPerFrame));
        for (; owed >= 1.0; owed -= 1.0) {
            if (script)
                script->feedDue(static_cast<double>(engine.time().frameCount()) * frameSeconds, engine.input(), &engine.ui(),
                                [&](const engine::InputScript::Event& event) { recorder.note(event); });
            engine.step(static_cast<float>(frameSeconds));
            recorder.afterStep();
        }
        if (icons) icons->prepare(engine.ui(), engine.templates(), engine.scene());
        const glm::ivec2 pixels = window->drawableSize();
        const auto seconds = static_cast<float>(engine.time().unscaledTime());
        const SkyLights lights = SkyLights::place(pixels.x, pixels.y, engine.ui().isRightToLeft());
        int drawCalls = renderer->render(engine.render(), engine.particles(), pixels.x, pixels.y, lights, seconds);
        overlay->begin(pixels);
        const glm::ivec2 windowPixels = window->windowSize();
        const float scale = windowPixels.x > 0 ? static_cast<float>(pixels.x) / static_cast<float>(windowPixels.x) : 1.0f;
        uiRenderer.recordDrawnTexts(!options.uiReportPath.empty() && options.frames > 0 && frame + 1 >= options.frames);
        uiRenderer.draw(engine.ui(), *overlay, text.get(), scale, seconds);
        if (text && options.showFrameTime && !stats.summary().empty()) {
            TextStyle style;
            style.pixelSize = static_cast<int>(16.0f * scale);
            style.color = {255, 255, 255, 255};
            const glm::vec2 at{8.0f * scale, static_cast<float>(pixels.y) - 28.0f * scale};
            overlay->drawRect(at - glm::vec2(4.0f * scale, 2.0f * scale), {360.0f * scale, 24.0f * scale}, {0, 0, 0, 0.55f});
            overlay->drawText(*text, stats.summary(), style, at);
        }
        drawCalls += overlay->end();
        ++frame;
        const bool last = options.frames > 0 && frame >= options.frames;
        if (last && !options.screenshotPath.empty()) {
            if (!writeScreenshot(options.screenshotPath, pixels.x, pixels.y, error) ||
                (!options.uiReportPath.empty() && !writeUiReport(engine.ui(), uiRenderer.drawnTexts(), text.get(), scale, lights,
                               engine.render().atmosphere.dayAmount < 0.5f, options.uiReportPath, error))) {
                std::fprintf(stderr, "game: %s\n", error.c_str());
                return 1;
            }
        }
        if (frame == 1) {
            const GLenum glError = glGetError();
            if (glError != GL_NO_ERROR) engine::Log::warning("window: OpenGL error " + std::to_string(glError) + " in the first frame");
        }
        window->swap();
        const double work = secondsSince(start);
        if (stats.add(work, interval > 0.0 ? interval : work, drawCalls) && options.showFrameTime) {
            std::printf("%s\n", stats.summary().c_str());
            std::fflush(stdout);
        }
        if (last) break;
        if (options.seconds > 0.0 && options.frames == 0 &&
            static_cast<double>(SDL_GetPerformanceCounter() - launched) / static_cast<double>(SDL_GetPerformanceFrequency()) >=
                options.seconds)
            break;
        if (!options.uncapped && work < frameSeconds) SDL_Delay(static_cast<Uint32>((frameSeconds - work) * 1000.0));
    }
    // Quit: the profile goes to the disk before the window closes, and the last run's record
    // to the server.
    game::MyUtilities::flush();
    recorder.uploadFinishedRun();
    if (game::ServerComponent::Instance) game::ServerComponent::Instance->finishTransfers(std::chrono::seconds(3));
    return 0;
}

}  // namespace app
