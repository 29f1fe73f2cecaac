// The game in the phone's browser: the page's main loop (emscripten_set_main_loop, one call
// per displayed frame) steps the engine in fixed steps of 1/60 s as real time asks (at most
// four a frame, as in the window), draws the frame with the window's renderers on WebGL2 and
// feeds SDL's touch, mouse and keyboard events to the engine. The page hidden or closed is the
// app going to the background: nothing steps, the profile is flushed and written back. Also
// keeps the main-loop callback's time per frame for the page's benchmark. main() of the web
// build makes one and hands it the loop.
#pragma once

#include "app/render/ModelIcons.hpp"
#include "app/render/OverlayRenderer.hpp"
#include "app/render/SceneRenderer.hpp"
#include "app/render/UiRenderer.hpp"
#include "app/sound/Mixer.hpp"
#include "app/sound/SoundBridge.hpp"
#include "app/text/TextRenderer.hpp"
#include "app/web/ProfileSync.hpp"
#include "app/window/GameWindow.hpp"
#include "app/window/InputBridge.hpp"
#include "app/window/SdlSession.hpp"

#include "engine/core/Engine.hpp"
#include "game/verify/RunRecorder.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

class WebApp {
public:
    WebApp(engine::Engine& engine, const engine::PreferenceStore& preferences);
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // Opens the canvas's GL context and the renderers and loads the start-up scene; false with
    // a message for the page when the browser cannot run the game (no WebGL2).
    bool start(std::string& error);
    // One displayed frame: events, logic steps, drawing.
    void frame();
    // The page was hidden (true) or shown again; also pagehide.
    void setHidden(bool hidden);

    // Main-loop callback times of the frames so far, in milliseconds, for the benchmark.
    const std::vector<double>& frameTimes() const { return callbackMilliseconds; }
    // Text typed on the phone's keyboard, and its Backspace and Enter.
    void typeText(const std::string& text);
    void editKey(int sdlKey);
    // For the browser tests: holds the logic still (frames are drawn, nothing steps), and
    // writes the next drawn frame's UI report (as the window's --ui-report) to a file.
    void hold(bool held) { holding = held; }
    void reportNextFrame(std::string path) { reportPath = std::move(path); }
    // Where the UI element of that object name (a button, a text field) is on the screen, in CSS
    // pixels, as JSON; empty when none is drawn.
    std::string elementRect(const std::string& name);

private:
    void handle(const SDL_Event& event);
    void followTextFocus();

    engine::Engine& engine;
    ProfileSync profile;
    std::optional<SdlSession> sdl;
    std::unique_ptr<GameWindow> window;
    std::optional<SceneRenderer> renderer;
    std::optional<OverlayRenderer> overlay;
    std::unique_ptr<TextRenderer> text;
    UiRenderer uiRenderer;
    std::optional<ModelIcons> icons;
    std::unique_ptr<Mixer> mixer;
    std::optional<SoundBridge> sound;
    game::RunRecorder recorder;
    InputBridge bridge;
    bool hidden = false;
    bool holding = false;
    std::string reportPath;
    bool textWanted = false;
    double owed = 0.0;
    double previousStart = 0.0;
    std::vector<double> callbackMilliseconds;
};

}  // namespace app
