// The progress record the game keeps in step with its server: both currencies and the owned
// boards and characters. MyUtilities writes it for every upload and reads the server's copy
// at load; the server stores the text as the game wrote it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct PlayerData {
    std::int32_t coins = 0;
    std::int32_t specialCurrency = 0;
    std::vector<std::string> purchasedBoards;
    std::vector<std::string> purchasedCharacters;

    // Compact JSON, the four members in this order and nothing else:
    // {"coins":1,"specialCurrency":2,"purchasedBoards":["Carpet"],"purchasedCharacters":[]}
    std::string toText() const;
    // Members matched by name, missing ones as in a new record, others ignored; nullopt when
    // the text is not a JSON object or a member has the wrong type.
    static std::optional<PlayerData> fromText(const std::string& text);
};

}  // namespace game
