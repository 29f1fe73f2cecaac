// One prize of the wheel's data: coins, lanterns, or (as authored) both, of which the credit
// pays only the lanterns. WheelDataFile lists them in the order of the wheel's segments.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

namespace game {

struct PrizeData {
    std::int32_t coinsAmount = 0;
    std::int32_t fanousAmount = 0;
};

void from_json(const nlohmann::json& json, PrizeData& data);

}  // namespace game
