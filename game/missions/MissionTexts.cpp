#include "game/missions/MissionTexts.hpp"

#include "game/missions/MissionData.hpp"
#include "game/shell/menus/Strings.hpp"

namespace game {

std::string missionDescription(const MissionData& mission) {
    const Strings& strings = Strings::current();
    const std::string key = "missions.description." + std::string(missionName(mission.id));
    if (!strings.entries().contains(key)) return mission.description;
    return strings.format(key, {{"target", std::to_string(mission.target)}});
}

}  // namespace game
