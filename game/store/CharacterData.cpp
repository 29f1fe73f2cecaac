/*
 * Reads one catalogue entry from JSON, and answers ownership and selection questions from the
 * profile each time they are asked, so the entry itself holds no purchase state.
 */
#include "game/store/CharacterData.hpp"

#include "game/profile/MyUtilities.hpp"
#include "game/store/ItemOwnership.hpp"
#include "game/store/StoreIcons.hpp"

#include <nlohmann/json.hpp>

namespace game {

void CharacterData::purchaseCharacter() const { ItemOwnership::markOwned(character); }
bool CharacterData::hasCharacter() const { return ItemOwnership::isOwned(character); }
bool CharacterData::isCurrentCharacter() const { return MyUtilities::getCurrentCharacter() == character; }

void from_json(const nlohmann::json& json, CharacterData& data) {
    const std::string name = json.at("character").get<std::string>();
    const auto character = characterFromName(name);
    if (!character) throw nlohmann::json::other_error::create(501, "unknown character \"" + name + "\"", &json);
    data.character = *character;
    // The defaults chain: the name Male1 alone gives the template CharacterMale1 and the icon
    // model:CharacterMale1, and an authored modelTemplate also changes the default icon.
    data.modelTemplate = json.value("modelTemplate", "Character" + name);
    data.icon = json.value("icon", StoreIcons::modelIcon(data.modelTemplate));
    data.price = json.at("price").get<std::int32_t>();
}

}  // namespace game
