// The daily missions' progress protocol, as far as the run reports into it: notify(id, value)
// with −1 for one step and any other value as the new progress. The daily draw, targets,
// storage and banners come with the missions themselves; until then progress is kept here.
#pragma once

#include "engine/core/Component.hpp"
#include "game/missions/MissionID.hpp"

#include <map>

namespace game {

class MissionManager : public engine::Component {
public:
    std::map<MissionID, int> progress;
    int dailyDraws = 0;

    void notify(MissionID id, int value);
    int progressOf(MissionID id) const;
    void init() { progress[MissionID::TravelDistancePerMatch] = 0; }
    void getcurrentMissions() {}
    void newDay() {
        progress.clear();
        ++dailyDraws;
    }
};

}  // namespace game
