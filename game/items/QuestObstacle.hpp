// A volume tagged "Quest_Obstacle" that credits one mission when the rider passes through it.
// Waiting for the moving and animated obstacles: this stand-in only names the mission.
#pragma once

#include "engine/core/Component.hpp"
#include "game/missions/MissionID.hpp"

namespace game {

class QuestObstacle : public engine::Component {
public:
    MissionID missionID = MissionID::GoThroughOpenDoor;
};

}  // namespace game
