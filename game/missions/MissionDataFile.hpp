// The designer's mission list and the ranges of the daily gift, read from content/missions.json.
#pragma once

#include "game/missions/MissionData.hpp"

#include <optional>
#include <string>
#include <vector>

namespace game {

struct MissionDataFile {
    std::int32_t minFanousAmount = 0;
    std::int32_t maxFanousAmount = 0;
    std::int32_t minCoinsAmount = 0;
    std::int32_t maxCoinsAmount = 0;
    // Missions drawn per day; at most the number of missions in the list.
    std::int32_t missionsCount = 3;
    std::vector<MissionData> missions;

    // The first record with that id, or nullptr.
    const MissionData* getMissionById(MissionID id) const;

    static std::optional<MissionDataFile> load(const std::string& path, std::string& error);
    // Empty when the list is sound, else the first problem found.
    std::string validate() const;
};

}  // namespace game
