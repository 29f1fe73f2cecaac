// Loading and checking the mission list.
#include "game/missions/MissionDataFile.hpp"

#include "game/run/ContentFile.hpp"

#include <nlohmann/json.hpp>


namespace game {

// The pointer leads into the missions vector, so it holds only while that vector is unchanged.
const MissionData* MissionDataFile::getMissionById(MissionID id) const {
    for (const auto& mission : missions)
        if (mission.id == id) return &mission;
    return nullptr;
}

std::optional<MissionDataFile> MissionDataFile::load(const std::string& path, std::string& error) {
    return ContentFile::load(path, error, [](const nlohmann::json& json) {
        MissionDataFile data;
        data.minFanousAmount = json.value("minFanousAmount", 0);
        data.maxFanousAmount = json.value("maxFanousAmount", 0);
        data.minCoinsAmount = json.value("minCoinsAmount", 0);
        data.maxCoinsAmount = json.value("maxCoinsAmount", 0);
        data.missionsCount = json.value("missionsCount", 3);
        data.missions = json.at("missions").get<std::vector<MissionData>>();
        return data;
    });
}

// Checks the missions in list order before the ranges, and stops at the first problem.
std::string MissionDataFile::validate() const {
    for (std::size_t i = 0; i < missions.size(); ++i) {
        const std::string name(missionName(missions[i].id));
        if (missions[i].target < 1) return "mission " + name + ": target must be at least 1";
        if (missions[i].price < 0) return "mission " + name + ": price must not be negative";
        // Comparing with earlier entries is enough to meet each pair once. Duplicates matter
        // because two records of one id would share a single stored progress.
        for (std::size_t j = 0; j < i; ++j)
            if (missions[j].id == missions[i].id) return "mission " + name + " is listed twice";
    }
    if (minFanousAmount > maxFanousAmount) return "the gift's lantern range is upside down";
    if (minCoinsAmount > maxCoinsAmount) return "the gift's coin range is upside down";
    // Equality passes: 3 a day from a list of 3 draws them all.
    if (missionsCount < 0 || static_cast<std::size_t>(missionsCount) > missions.size())
        return "missionsCount must be between 0 and the number of missions";
    return {};
}

}  // namespace game
