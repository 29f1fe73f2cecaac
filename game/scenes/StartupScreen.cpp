// Laid out for a 1080 x 1920 portrait phone and scaled with the screen's height, like the
// game-over screen. Above the title hangs the renderer's night sky with its stars and
// crescent, seen by a camera of the scene's own; the texts come from the strings table.
#include "game/scenes/StartupScreen.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/UiText.hpp"
#include "game/scenes/MenuKit.hpp"
#include "game/backend/ProgressSync.hpp"
#include "game/backend/ServerComponent.hpp"
#include "game/backend/signin/OneSignalManager.hpp"
#include "game/backend/signin/SocialAuth.hpp"
#include "game/backend/signin/SplashManager.hpp"
#include "game/backend/signin/StartupProgressMark.hpp"
#include "game/backend/signin/StartupSky.hpp"
#include "game/text/Strings.hpp"
#include "game/text/LocalizedText.hpp"
#include "game/shell/menus/LanguageWatch.hpp"

#include <glm/vec4.hpp>

namespace game {
namespace {

using engine::GameObject;
using engine::UiImage;
using engine::UiRect;
using engine::UiText;
using menukit::gold;
using menukit::node;

// Also the label colour on the gold update button, so a change here recolours both the card and
// that caption.
const glm::vec4 panelColor{0.10f, 0.12f, 0.30f, 0.96f};
const glm::vec4 backdrop{0.02f, 0.03f, 0.10f, 0.7f};
const glm::vec4 textColor{1.0f, 0.97f, 0.90f, 1.0f};
const glm::vec4 softText{0.85f, 0.82f, 0.95f, 1.0f};

// Takes a key of the strings table rather than finished words, unlike a plain text label. The
// anchor is a fraction of the parent: on the 1920-high canvas the title's 0.56 puts its centre
// about 1075 units from the top.
UiText& label(engine::Scene& scene, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 size,
              const char* key, float fontSize, glm::vec4 color = textColor) {
    const std::string& words = Strings::current().text(key);
    auto& text = node(scene, name, parent, anchor, size).addComponent<UiText>(words, fontSize);
    text.color = color;
    // LocalizedText receives the words just looked up, not the key, so both calls must use the
    // same string.
    LocalizedText::attach(text, words);
    return text;
}

void buildSky(engine::Engine& e) {
    GameObject& camera = e.scene().createObject("StartupCamera");
    camera.addComponent<engine::Camera>();
    e.scene().createObject("StartupSky").addComponent<StartupSky>();
}

// Fills the canvas and leaves two results behind for other components: the dots in the progress
// mark's list and the update panel in splash.updatePanel.
void buildScreen(engine::Engine& e, SplashManager& splash) {
    engine::Scene& scene = e.scene();
    GameObject& root = scene.createObject("StartupCanvas");
    root.addComponent<engine::Canvas>(1080.0f, 1920.0f, 1.0f, 0);
    label(scene, "Title", root, {0.5f, 0.56f}, {1000, 170}, "startup.title", 120.0f, gold);
    label(scene, "Subtitle", root, {0.5f, 0.63f}, {900, 90}, "startup.subtitle", 54.0f, softText);

    GameObject& mark = node(scene, "ProgressMark", root, {0.5f, 0.82f}, {220, 40});
    auto& progress = mark.addComponent<StartupProgressMark>();
    // Dots are listed from left to right. With centres 60 apart and a width of 22, neighbours have
    // a gap of 38, and the outer edges at -71 and 71 stay inside the 220-wide mark.
    for (float x : {-60.0f, 0.0f, 60.0f}) {
        GameObject& dot = scene.createObject("Dot", &mark);
        dot.addComponent<UiRect>().place({0.5f, 0.5f}, {22, 22}, {x, 0});
        progress.dots.push_back(&dot.addComponent<UiImage>("", gold));
    }

    // Created inactive, so the backdrop, card and button built under it below stay hidden until
    // the panel is activated.
    GameObject& panel = scene.createObject(StartupScreen::updatePanelName, &root, false);
    panel.addComponent<UiRect>().stretch();
    panel.addComponent<UiImage>("", backdrop);
    GameObject& card = node(scene, "UpdateCard", panel, {0.5f, 0.5f}, {900, 720});
    card.addComponent<UiImage>("", panelColor);
    label(scene, "UpdateTitle", card, {0.5f, 0.18f}, {820, 120}, "startup.update.title", 70.0f, gold);
    label(scene, "UpdateMessage", card, {0.5f, 0.45f}, {780, 260}, "startup.update.message", 46.0f);
    GameObject& button = node(scene, StartupScreen::updateButtonName, card, {0.5f, 0.8f}, {520, 150});
    button.addComponent<UiImage>("", gold);
    // The action holds splash by reference, so the SplashManager has to live as long as this
    // button can be clicked; both belong to the same scene.
    button.addComponent<engine::UiButton>().addClickAction([&splash] { splash.sendToStore(); });
    label(scene, "UpdateButtonLabel", button, {0.5f, 0.5f}, {500, 130}, "startup.update.button", 60.0f, panelColor);
    splash.updatePanel = &panel;
}

// The flow, the push registration and the request layer outlive the start-up scene; a second
// load of the scene finds them there.
void ensurePersistentServices(engine::Engine& e) {
    ServerComponent::ensure(e);
    ProgressSync::connect();
    if (!OneSignalManager::Instance) {
        GameObject& object = e.scene().createObject(OneSignalManager::objectName, nullptr, false);
        object.addComponent<OneSignalManager>().onSignalAppId = StartupScreen::pushAppId;
        object.setActive(true);
    }
    if (!SocialAuth::Instance) e.scene().createObject(SocialAuth::objectName).addComponent<SocialAuth>();
}

}  // namespace

// The services come first, then the screen around an inactive SplashManager, which is switched on
// as the last step. A new setting or widget the manager depends on belongs before that activation.
SplashManager& StartupScreen::build(engine::Engine& e) {
    ensurePersistentServices(e);
    LanguageWatch::addTo(e);
    buildSky(e);
    GameObject& object = e.scene().createObject("SplashManager", nullptr, false);
    auto& splash = object.addComponent<SplashManager>();
    splash.mainmenuScene = "Game";
    splash.androidVersionKey = androidVersionKey;
    splash.androidUrlKey = androidUrlKey;
    splash.iosVersionKey = iosVersionKey;
    splash.iosUrlKey = iosUrlKey;
    buildScreen(e, splash);
    // By now the next scene's name, the four configuration keys and the update panel are all set;
    // activating earlier would let the manager start with some of them missing.
    object.setActive(true);
    return splash;
}

}  // namespace game
