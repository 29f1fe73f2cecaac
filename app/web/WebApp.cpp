// Members are made in the order SDL needs them (SDL, canvas context, renderers) and die in
// reverse. The browser calls frame() from requestAnimationFrame, so the display paces it; the
// logic keeps the window's fixed steps.
#include "app/web/WebApp.hpp"

#include "app/window/UiReport.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/backend/ServerComponent.hpp"
#include "game/profile/MyUtilities.hpp"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

// The phone's own keyboard comes up for a text field focused on the page, so a hidden field
// stands in for the game's while one has focus.
EM_JS(void, lantern_text_field, (int wanted), {
    if (Module.lanternTextField) Module.lanternTextField(wanted !== 0);
});

namespace app {

namespace {

constexpr double frameSeconds = 1.0 / 60.0;
constexpr int mostStepsPerFrame = 4;
// The benchmark reads a few minutes of frames; older ones are let go.
constexpr std::size_t framesKept = 36'000;

std::uint64_t firstSeed() {
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

// Each run's record is also kept in the page's memory (/tmp/run.rec, as the window's --record),
// where the browser tests take it to replay in the native runner.
WebApp::WebApp(engine::Engine& engine, const engine::PreferenceStore& preferences)
    : engine(engine), profile(preferences), recorder(engine, firstSeed(), "/tmp/run.rec"), bridge(engine.input(), engine.ui()) {}

WebApp::~WebApp() = default;

bool WebApp::start(std::string& error) {
    sdl.emplace();
    if (!sdl->ok()) {
        error = "cannot start SDL: " + sdl->error();
        return false;
    }
    WindowSettings settings;
    settings.gles = true;
    window = GameWindow::open(settings, error);
    if (!window) return false;
    renderer = SceneRenderer::create(window->dialect(), error);
    if (!renderer) return false;
    overlay = OverlayRenderer::create(window->dialect(), error);
    if (!overlay) return false;
    text = TextRenderer::create(error);
    if (!text) engine::Log::warning("web: no text: " + error);
    icons = ModelIcons::create(window->dialect(), error);
    if (!icons) engine::Log::warning("web: no store icons: " + error);
    else uiRenderer.useModelIcons(&*icons);
    // The browser starts its audio only after the first touch; SDL resumes it then.
    mixer = Mixer::open(error);
    if (!mixer) engine::Log::warning("web: no sound: " + error);
    else sound.emplace(engine.sound(), *mixer);
    error.clear();

    recorder.useTickets(true);
    bridge.setRecorder(&recorder);
    bridge.setWindowSize(window->windowSize());
    engine.random().setSeed(firstSeed());
    if (!engine.loadScene("Startup")) {
        error = "no start-up scene";
        return false;
    }
    previousStart = emscripten_get_now();
    return true;
}

void WebApp::handle(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED)
            bridge.setWindowSize(window->windowSize());
        return;
    }
    bridge.handle(event);
}

void WebApp::followTextFocus() {
    const bool wanted = engine.ui().focusedInput() != nullptr;
    if (wanted == textWanted) return;
    textWanted = wanted;
    lantern_text_field(wanted ? 1 : 0);
}

void WebApp::typeText(const std::string& typed) {
    if (engine.ui().focusedInput() != nullptr && !typed.empty()) engine.ui().typeText(typed);
}

void WebApp::editKey(int sdlKey) {
    if (engine.ui().focusedInput() == nullptr) return;
    if (sdlKey == SDLK_BACKSPACE) engine.ui().backspace();
    if (sdlKey == SDLK_RETURN) engine.ui().submit();
}

std::string WebApp::elementRect(const std::string& name) {
    const auto& list = engine.ui().drawList();
    const auto found =
        std::find_if(list.rbegin(), list.rend(), [&name](const engine::UiDrawItem& item) { return item.object->name() == name; });
    if (found == list.rend()) return {};
    const engine::UiRectangle rect = engine.ui().screenRect(*found->object);
    return nlohmann::json{{"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}}.dump();
}

void WebApp::setHidden(bool nowHidden) {
    if (nowHidden == hidden) return;
    hidden = nowHidden;
    if (hidden) {
        // A phone may end a page in the background without another word.
        game::MyUtilities::flush();
        recorder.uploadFinishedRun();
        profile.writeBack();
    } else {
        previousStart = emscripten_get_now();
        owed = 0.0;
    }
}

void WebApp::frame() {
    const double start = emscripten_get_now();
    const double interval = (start - previousStart) / 1000.0;
    previousStart = start;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    if (hidden) return;
    followTextFocus();

    const double steps = std::abs(interval / frameSeconds - 1.0) < 0.05 ? 1.0 : interval / frameSeconds;
    owed = holding ? 0.0 : std::min(owed + steps, static_cast<double>(mostStepsPerFrame));
    for (; owed >= 1.0; owed -= 1.0) {
        engine.step(static_cast<float>(frameSeconds));
        recorder.afterStep();
    }
    if (icons) icons->prepare(engine.ui(), engine.templates(), engine.scene());
    const glm::ivec2 pixels = window->drawableSize();
    const auto seconds = static_cast<float>(engine.time().unscaledTime());
    const SkyLights lights = SkyLights::place(pixels.x, pixels.y, engine.ui().isRightToLeft());
    renderer->render(engine.render(), engine.particles(), pixels.x, pixels.y, lights, seconds);
    overlay->begin(pixels);
    const glm::ivec2 windowPixels = window->windowSize();
    const float scale = windowPixels.x > 0 ? static_cast<float>(pixels.x) / static_cast<float>(windowPixels.x) : 1.0f;
    uiRenderer.recordDrawnTexts(!reportPath.empty());
    uiRenderer.draw(engine.ui(), *overlay, text.get(), scale, seconds);
    overlay->end();
    if (!reportPath.empty()) {
        std::string error;
        if (!writeUiReport(engine.ui(), uiRenderer.drawnTexts(), text.get(), scale, lights,
                           engine.render().atmosphere.dayAmount < 0.5f, reportPath, error))
            engine::Log::error("web: " + error);
        reportPath.clear();
    }
    profile.afterFrame(interval);
    if (callbackMilliseconds.size() == framesKept)
        callbackMilliseconds.erase(callbackMilliseconds.begin(), callbackMilliseconds.begin() + framesKept / 2);
    callbackMilliseconds.push_back(emscripten_get_now() - start);
}

}  // namespace app
