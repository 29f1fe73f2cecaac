// One of today's missions while the scene runs: its progress towards the target, saved to the
// preference store at every accepted step.
#pragma once

#include "game/missions/MissionID.hpp"

#include <cstdint>

namespace game {

struct RuntimeMission {
    MissionID id = MissionID::CollectCoins;
    std::int32_t target = 1;
    bool isCompleted = false;
    std::int32_t progress = 0;

    void updateProgress();
    void updateProgressManually(std::int32_t value);
    void saveProgress() const;
};

}  // namespace game
