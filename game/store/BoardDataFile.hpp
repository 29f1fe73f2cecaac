// The board catalogue, in the order of the store's rows; the first board is owned from the
// start. Read from content/boards.json; the skin manager and the store hold it.
#pragma once

#include "game/store/BoardData.hpp"

#include <optional>
#include <string>
#include <vector>

namespace game {

struct BoardDataFile {
    std::vector<BoardData> boards;

    // The first entry of that board, or nullptr.
    const BoardData* getBoard(Board name) const;

    // On a missing or malformed file gives nullopt and a message naming it.
    static std::optional<BoardDataFile> load(const std::string& path, std::string& error);
    // Empty when the catalogue is sound, else the first problem found.
    std::string validate() const;
};

}  // namespace game
