// Puts the store and the prize wheel on the home menu of the "Game" scene: a canvas with a
// store button that opens the store panel (and a button that closes it), the wheel button the
// run controller shows when play time has earned a spin, and the wheel panel. Button names:
// StoreButton, CloseStoreButton, WheelButton.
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
    static constexpr const char* storeButton = "StoreButton";
    static constexpr const char* closeStoreButton = "CloseStoreButton";
    static constexpr const char* wheelButton = "WheelButton";
    static constexpr const char* storeSection = "StoreSection";
    // Above the start area, below the game-over screen.
    static constexpr int sortOrder = 12;

    static StoreManager& build(engine::Engine& engine, MenuMaanager& menu, SkinManager& skins, WheelManager& wheel);
};

}  // namespace game
