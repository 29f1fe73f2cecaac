#include "game/shell/menus/CharacterStoreRow.hpp"

#include "game/run/GameManager.hpp"
#include "game/store/SkinManager.hpp"
#include "game/shell/menus/StoreManager.hpp"

namespace game {

void CharacterStoreRow::setRow(const CharacterData& entry) {
    character = entry.character;
    itemPrice = entry.price;
    setRowLook(entry.icon, entry.price, entry.hasCharacter(), entry.isCurrentCharacter());
}

// The character's selection is cleared before equipping, where a board's is cleared after;
// either way only this list's rows change.
void CharacterStoreRow::select() {
    if (storeManager) storeManager->removeCharacterSelection();
    if (GameManager::Instance && GameManager::Instance->skinManager)
        GameManager::Instance->skinManager->setCurrentCharacter(character, true);
    StoreRow::select();
}

void CharacterStoreRow::confirmPurchase() {
    if (!storeManager || !storeManager->purchaseCharacter(character)) return;
    purchase();
    select();
}

}  // namespace game
