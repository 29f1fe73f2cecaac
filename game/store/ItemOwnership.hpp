// The ownership record of boards and characters: an item is owned when the preference store
// holds an integer under its member name. The store, the progress merge and the catalogue
// tests use it.
#pragma once

#include "game/store/Board.hpp"
#include "game/store/Character.hpp"

namespace game {

class ItemOwnership {
public:
    static bool isOwned(Board board);
    static bool isOwned(Character character);
    // Stores 1 under the item's name; marking twice leaves the one entry.
    static void markOwned(Board board);
    static void markOwned(Character character);
};

}  // namespace game
