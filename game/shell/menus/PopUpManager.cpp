// The popup is made below the manager's own persistent object, so a scene load neither
// destroys it behind the manager's back nor leaves currentPopup pointing at a destroyed object.
#include "game/shell/menus/PopUpManager.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/UiText.hpp"
#include "game/text/LocalizedText.hpp"
#include "game/text/Strings.hpp"

namespace game {

// Holds at most one popup, built from a registered template and tracked in currentPopup by show()
// and hide(). ensure() has to run before the first show(), as it registers the template and makes
// the manager; awake() then publishes it through Instance.
PopUpManager* PopUpManager::Instance = nullptr;

namespace {

void buildPopup(engine::GameObject& root) {
    engine::Scene& scene = root.scene();
    root.addComponent<engine::Canvas>(1080.0f, 1920.0f, 1.0f, 40);
    engine::GameObject& card = scene.createObject("PopupCard", &root);
    card.addComponent<engine::UiRect>().place({0.5f, 0.5f}, {760, 260});
    card.addComponent<engine::UiImage>("", glm::vec4(0.08f, 0.09f, 0.22f, 0.95f));
    engine::GameObject& label = scene.createObject("PopupText", &card);
    label.addComponent<engine::UiRect>().stretch({30, 30}, {30, 30});
    auto& words = label.addComponent<engine::UiText>(Strings::current().text("popup.wait"), 56.0f);
    words.raycastTarget = false;
    LocalizedText::attach(words, Strings::current().text("popup.wait"));
}

}  // namespace

PopUpManager& PopUpManager::ensure(engine::Engine& engine) {
    // Checked before the early return, so the template is registered even when a manager already
    // exists, and not added twice.
    if (!engine.templates().has(templateName)) engine.templates().add(templateName, "Untagged", buildPopup);
    if (Instance) return *Instance;
    engine::GameObject& object = engine.scene().createObject("PopUpManager");
    object.setPersistent(true);
    return object.addComponent<PopUpManager>();
}

void PopUpManager::awake() {
    // The first manager keeps the role; a later one doesn't replace it.
    if (!Instance) Instance = this;
    init();
}

void PopUpManager::onDestroy() {
    // A spare manager going away must not clear the pointer to the real one.
    if (Instance == this) Instance = nullptr;
}

void PopUpManager::init() {
    // A repeated call would otherwise forget a popup still on screen, and hide() could no longer
    // take it down.
    if (isInitialized) return;
    isInitialized = true;
    currentPopup = nullptr;
}

void PopUpManager::show(const std::string&) {
    // A popup destroyed by something other than hide() counts as gone, so a new one is made.
    if (currentPopup && !currentPopup->isDestroyed()) return;
    currentPopup = engine().templates().instantiate(popupTemplate, &gameObject());
}

void PopUpManager::hide() {
    if (!currentPopup) return;
    if (!currentPopup->isDestroyed()) scene().destroy(*currentPopup);
    // Cleared in both cases, so the next show() starts from nothing.
    currentPopup = nullptr;
}

}  // namespace game
