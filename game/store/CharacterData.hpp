// One character of the catalogue: its enumeration value, the icon the store shows, the template of
// the model the rider plays (with its animation controller), and its price in coins. The store rows and the skin manager use it.
#pragma once

#include "game/store/Character.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace game {

struct CharacterData {
    Character character = Character::Male1;
    std::string icon;
    std::string modelTemplate;
    std::int32_t price = 0;

    void purchaseCharacter() const;
    bool hasCharacter() const;
    bool isCurrentCharacter() const;
};

void from_json(const nlohmann::json& json, CharacterData& data);

}  // namespace game
