// A mission marker: a trigger volume tagged "Quest_Obstacle", usually inside an obstacle
// template, that credits missionID when the rider passes through it (Player.hitObstacle reads
// it). Shown or hidden by the effect obstacles that own it.
#pragma once

#include "engine/core/Component.hpp"
#include "game/missions/MissionID.hpp"

namespace game {

class QuestObstacle : public engine::Component {
public:
    MissionID missionID = MissionID::JumpOverFire;

    explicit QuestObstacle(MissionID id = MissionID::JumpOverFire) : missionID(id) {}
};

}  // namespace game
