// The character catalogue, in the order of the store's rows; the first character is owned from the
// start. Read from content/characters.json; the skin manager and the store hold it.
#pragma once

#include "game/store/CharacterData.hpp"

#include <optional>
#include <string>
#include <vector>

namespace game {

struct CharacterDataFile {
    std::vector<CharacterData> characters;

    // The first entry of that character, or nullptr.
    const CharacterData* getCharacter(Character character) const;

    // On a missing or malformed file gives nullopt and a message naming it.
    static std::optional<CharacterDataFile> load(const std::string& path, std::string& error);
    // Empty when the catalogue is sound, else the first problem found.
    std::string validate() const;
};

}  // namespace game
