#include "game/store/CharacterDataFile.hpp"

#include "game/run/ContentFile.hpp"

#include <nlohmann/json.hpp>

#include <set>

namespace game {

const CharacterData* CharacterDataFile::getCharacter(Character character) const {
    for (const auto& entry : characters)
        if (entry.character == character) return &entry;
    return nullptr;
}

std::optional<CharacterDataFile> CharacterDataFile::load(const std::string& path, std::string& error) {
    return ContentFile::load(path, error, [](const nlohmann::json& json) {
        CharacterDataFile catalogue;
        catalogue.characters = json.at("characters").get<std::vector<CharacterData>>();
        return catalogue;
    });
}

std::string CharacterDataFile::validate() const {
    if (characters.empty()) return "the character catalogue is empty";
    std::set<Character> seen;
    for (const auto& entry : characters) {
        const std::string name(characterName(entry.character));
        if (!seen.insert(entry.character).second) return "character " + name + " is listed twice";
        if (entry.price < 0) return "character " + name + ": price must not be negative";
    }
    return {};
}

}  // namespace game
