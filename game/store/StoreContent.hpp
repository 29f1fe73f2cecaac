// The store's catalogues and the wheel's data, read from the content folder once per program
// like any asset (content/boards.json, characters.json, wheel.json). A file that cannot be
// read is one log line and an empty catalogue, so the game still plays.
#pragma once

#include "game/store/BoardDataFile.hpp"
#include "game/store/CharacterDataFile.hpp"
#include "game/store/WheelDataFile.hpp"

#include <memory>

namespace game {

class StoreContent {
public:
    static std::shared_ptr<const BoardDataFile> boards();
    static std::shared_ptr<const CharacterDataFile> characters();
    static std::shared_ptr<const WheelDataFile> wheel();
};

}  // namespace game
