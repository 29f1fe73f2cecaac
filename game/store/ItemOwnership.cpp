// Presence of the key is the record; the value 1 is written only because the store is typed.
#include "game/store/ItemOwnership.hpp"

#include "engine/store/PreferenceStore.hpp"
#include "game/profile/MyUtilities.hpp"

namespace game {

bool ItemOwnership::isOwned(Board board) { return MyUtilities::preferences().hasKey(boardName(board)); }
bool ItemOwnership::isOwned(Character character) { return MyUtilities::preferences().hasKey(characterName(character)); }
// An item is owned after a purchase (or a prize), which goes to the disk at once.
void ItemOwnership::markOwned(Board board) {
    MyUtilities::preferences().setInt(boardName(board), 1);
    MyUtilities::flush();
}
void ItemOwnership::markOwned(Character character) {
    MyUtilities::preferences().setInt(characterName(character), 1);
    MyUtilities::flush();
}

}  // namespace game
