// Puts the store and the prize wheel into the menu of the "Game" scene: the store panel into
// the menu's "StoreSection" (in place of its placeholder; the section's card turns see-through
// so the rider, turned to the camera, shows above the rows), and the wheel into the menu's
// wheel panel (in place of its placeholder card). Button names: the menu's "Store" section
// button and "WheelButton", and those of the two builders.
#pragma once

namespace engine {
class Engine;
}

namespace game {

class MenuMaanager;
class SkinManager;
class StoreManager;
class WheelManager;

class StoreMenuMount {
public:
    static constexpr const char* storeSectionButton = "Store";
    static constexpr const char* storeSection = "StoreSection";
    static constexpr const char* wheelButton = "WheelButton";

    // The menu must be built (MenuScreen) with its sections and wheel panel.
    static StoreManager& build(engine::Engine& engine, MenuMaanager& menu, SkinManager& skins, WheelManager& wheel);
};

}  // namespace game
