// Builds the store panel into a parent object (the menu's store section, which shows the
// title): the coin balance, the scrolling list of board and character rows, and the
// confirmation panel, with the StoreManager on the panel's root. Also registers the two row
// templates. The buttons' object names are what input scripts press: "StoreRow_<item>" for a
// row, ConfirmPurchaseButton and CancelPurchaseButton on the confirmation panel.
#pragma once

#include <string>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

class SkinManager;
class StoreManager;

class StoreScreen {
public:
    static constexpr const char* panelName = "StorePanel";
    static constexpr const char* confirmButton = "ConfirmPurchaseButton";
    static constexpr const char* cancelButton = "CancelPurchaseButton";
    static constexpr const char* boardRowTemplate = "BoardStoreRow";
    static constexpr const char* characterRowTemplate = "CharacterStoreRow";
    // Width of a row plus the gap to the next, in canvas units.
    static constexpr float rowPitch = 400.0f;

    // The panel fills the parent, laid out for a 1080 x 1920 canvas; it is built active.
    static StoreManager& build(engine::Engine& engine, engine::GameObject& parent, SkinManager& skins);
};

}  // namespace game
