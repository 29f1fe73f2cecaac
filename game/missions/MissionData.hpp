// One mission kind of the designer's list: target, skip price and description, with its
// progress as stored in the preference store. The mission manager and panels use it.
#pragma once

#include "game/missions/MissionID.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace game {

struct MissionData {
    MissionID id = MissionID::CollectCoins;
    std::int32_t target = 1;
    std::int32_t price = 0;
    std::string description;

    std::int32_t getProgess() const;
    void resetProgress() const;
    void complete() const;
    bool isCompleted() const;
    float getRatio() const;
};

void from_json(const nlohmann::json& json, MissionData& data);

}  // namespace game
