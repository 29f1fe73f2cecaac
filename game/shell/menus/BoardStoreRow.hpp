// A store row of one board: a tap equips an owned board with the showcase spin, and offers an
// affordable one for confirmation or opens the coin-shortage panel.
#pragma once

#include "game/store/BoardData.hpp"
#include "game/shell/menus/StoreRow.hpp"

namespace game {

class BoardStoreRow : public StoreRow {
public:
    Board board = Board::Carpet;

    void setRow(const BoardData& entry);
    void select() override;
    void confirmPurchase() override;

    std::string_view itemName() const override { return boardName(board); }
    int price() const override { return itemPrice; }

private:
    int itemPrice = 0;
};

}  // namespace game
