#include "game/scenes/StoreMenuMount.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiRect.hpp"
#include "game/scenes/StoreScreen.hpp"
#include "game/scenes/WheelScreen.hpp"
#include "game/shell/menus/MenuMaanager.hpp"
#include "game/store/WheelManager.hpp"

namespace game {
namespace {

using engine::GameObject;

// The section card's own colour, thinned: the rider stands in the middle of the store.
constexpr float storeCardOpacity = 0.3f;

// Skips null entries and returns the first match, or null if no section has the name.
GameObject* sectionNamed(const MenuMaanager& menu, std::string_view name) {
    for (GameObject* section : menu.sections)
        if (section && section->name() == name) return section;
    return nullptr;
}

void removeChild(engine::Scene& scene, GameObject& parent, std::string_view name) {
    if (GameObject* child = parent.findChild(name)) scene.destroy(*child);
}

}  // namespace

StoreManager& StoreMenuMount::build(engine::Engine& engine, MenuMaanager& menu, SkinManager& skins, WheelManager& wheel) {
    engine::Scene& scene = engine.scene();
    GameObject* section = sectionNamed(menu, storeSection);
    if (!section) {
        engine::Log::warning("store: the menu has no store section; the store stays out of sight");
        section = &scene.createObject(storeSection, nullptr, false);
    }
    removeChild(scene, *section, "Placeholder");
    // Multiplies the alpha already there: 0.9 would become 0.27. Building twice into one section
    // would thin it again.
    if (auto* card = section->getComponent<engine::UiImage>()) card->color.a *= storeCardOpacity;
    StoreManager& store = StoreScreen::build(engine, *section, skins);

    GameObject* panel = menu.wheelPanel;
    if (!panel) {
        engine::Log::warning("store: the menu has no wheel panel; the wheel stays out of sight");
        panel = &scene.createObject("WheelPanel", nullptr, false);
        panel->addComponent<engine::UiRect>().stretch();
    }
    removeChild(scene, *panel, "Card");
    // Closing hides the menu's panel before telling the wheel; both are held by reference and must
    // outlive the button.
    WheelScreen::build(engine, *panel, wheel, [&menu, &wheel] {
        menu.hideWheelPanel();
        wheel.exit();
    });
    return store;
}

}  // namespace game
