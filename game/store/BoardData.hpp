// One board of the catalogue: its enumeration value, the icon the store shows, the template of
// the model the rider rides, and its price in coins. The store rows and the skin manager use it.
#pragma once

#include "game/store/Board.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace game {

struct BoardData {
    Board board = Board::Carpet;
    std::string icon;
    std::string modelTemplate;
    std::int32_t price = 0;

    void purchaseBoard() const;
    bool hasBoard() const;
    bool isCurrentBoard() const;
};

void from_json(const nlohmann::json& json, BoardData& data);

}  // namespace game
