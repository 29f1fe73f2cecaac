#include "game/shell/menus/BoardStoreRow.hpp"

#include "game/run/GameManager.hpp"
#include "game/store/SkinManager.hpp"
#include "game/shell/menus/StoreManager.hpp"

namespace game {

void BoardStoreRow::setRow(const BoardData& entry) {
    board = entry.board;
    itemPrice = entry.price;
    setRowLook(entry.icon, entry.price, entry.hasBoard(), entry.isCurrentBoard());
}

void BoardStoreRow::select() {
    if (GameManager::Instance && GameManager::Instance->skinManager) GameManager::Instance->skinManager->setCurrentBoard(board, true);
    if (storeManager) storeManager->removeBoardSelection();
    StoreRow::select();
}

void BoardStoreRow::confirmPurchase() {
    if (!storeManager || !storeManager->purchaseBoard(board)) return;
    purchase();
    select();
}

}  // namespace game
