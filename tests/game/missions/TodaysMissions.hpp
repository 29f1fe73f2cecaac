// For tests of the places that report to the missions: makes the given kinds today's missions
// of a MissionManager, with targets high enough never to complete, so every report counts.
#pragma once

#include "engine/store/PreferenceStore.hpp"
#include "game/missions/MissionDataFile.hpp"
#include "game/missions/MissionManager.hpp"
#include "game/profile/MyUtilities.hpp"

#include <initializer_list>
#include <memory>
#include <string>

namespace game::testing {

inline void drawTodaysMissions(MissionManager& missions, std::initializer_list<MissionID> kinds) {
    auto list = std::make_shared<MissionDataFile>();
    std::string selection;
    for (MissionID id : kinds) {
        list->missions.push_back({id, 1 << 30, 0, std::string(missionName(id))});
        if (!selection.empty()) selection += ',';
        selection += missionName(id);
    }
    list->missionsCount = static_cast<std::int32_t>(list->missions.size());
    missions.missionDataFile = list;
    MyUtilities::preferences().setString(missions.missionsKey, selection);
    missions.getcurrentMissions();
}

}  // namespace game::testing
