// A store row of one character: as a board row, with the character's equip and purchase.
#pragma once

#include "game/store/CharacterData.hpp"
#include "game/shell/menus/StoreRow.hpp"

namespace game {

class CharacterStoreRow : public StoreRow {
public:
    Character character = Character::Male1;

    void setRow(const CharacterData& entry);
    void select() override;
    void confirmPurchase() override;

    std::string_view itemName() const override { return characterName(character); }
    int price() const override { return itemPrice; }

private:
    int itemPrice = 0;
};

}  // namespace game
