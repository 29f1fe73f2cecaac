#include "game/scenes/StoreMenuMount.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/UiText.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/scenes/StoreScreen.hpp"
#include "game/scenes/WheelScreen.hpp"
#include "game/shell/menus/MenuMaanager.hpp"
#include "game/shell/menus/Strings.hpp"
#include "game/store/StoreManager.hpp"
#include "game/store/WheelManager.hpp"

#include <glm/vec4.hpp>

namespace game {
namespace {

using engine::GameObject;

const glm::vec4 gold{0.96f, 0.76f, 0.26f, 1.0f};
const glm::vec4 sectionBack{0.03f, 0.04f, 0.12f, 0.35f};
const glm::vec4 textColor{0.12f, 0.08f, 0.20f, 1.0f};

engine::UiButton& menuButton(engine::Scene& scene, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 size,
                             std::string_view text, bool active = true) {
    GameObject& object = scene.createObject(name, &parent, active);
    object.addComponent<engine::UiRect>().place(anchor, size);
    object.addComponent<engine::UiImage>("", gold);
    auto& button = object.addComponent<engine::UiButton>();
    GameObject& caption = scene.createObject(std::string(name) + "Label", &object);
    caption.addComponent<engine::UiRect>().stretch();
    auto& label = caption.addComponent<engine::UiText>(text, 52.0f);
    label.color = textColor;
    label.raycastTarget = false;
    return button;
}

}  // namespace

StoreManager& StoreMenuMount::build(engine::Engine& engine, MenuMaanager& menu, SkinManager& skins, WheelManager& wheel) {
    engine::Scene& scene = engine.scene();
    GameObject& root = scene.createObject("StoreCanvas");
    root.addComponent<engine::Canvas>(1080.0f, 1920.0f, 1.0f, sortOrder);

    GameObject& section = scene.createObject(storeSection, &root, false);
    section.addComponent<engine::UiRect>().stretch();
    section.addComponent<engine::UiImage>("", sectionBack).raycastTarget = false;
    StoreManager& store = StoreScreen::build(engine, section, skins);

    GameObject& buttons = scene.createObject("StoreMenuButtons", &root);
    buttons.addComponent<engine::UiRect>().stretch();
    menuButton(scene, storeButton, buttons, {0.5f, 0.93f}, {340, 120}, Strings::current().text("store.open"))
        .addClickAction([&section, &buttons] {
            section.setActive(true);
            buttons.setActive(false);
        });
    menuButton(scene, closeStoreButton, section, {0.5f, 0.95f}, {340, 110}, Strings::current().text("store.close"))
        .addClickAction([&section, &buttons] {
            section.setActive(false);
            buttons.setActive(true);
        });
    auto& openWheel = menuButton(scene, wheelButton, buttons, {0.82f, 0.2f}, {300, 120}, Strings::current().text("wheel.open"), false);
    openWheel.addClickAction([&menu, &buttons] {
        menu.showWheelPanel();
        buttons.setActive(false);
    });

    GameObject& wheelPanel = WheelScreen::build(engine, root, wheel, [&menu, &wheel, &buttons] {
        wheel.exit();
        menu.hideWheelPanel(wheel.hasWheel(MyUtilities::getWheelTime()));
        buttons.setActive(true);
    });
    menu.wheelButton = &openWheel.gameObject();
    menu.wheelPanel = &wheelPanel;
    menu.homeObjects.push_back(&buttons);
    return store;
}

}  // namespace game
