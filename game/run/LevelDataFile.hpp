// One difficulty level: speed ramp, bend of the world, coin chances, tunnel order and the lane
// variants per world. Loaded from content/levels; read by GameManager, LevelManager and
// ObstacleManager; validated by the data tools.
#pragma once

#include "game/run/Lanes.hpp"
#include "game/run/TunnelShowMode.hpp"
#include "game/run/VariableLanes.hpp"
#include "game/run/World.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Random;
}

namespace game {

class LevelDataFile {
public:
    // The asset's name; validation messages of the game data start with it.
    std::string name = "Level";

    float speedIncrementBy = 1.0f;
    float incrementSpeedEvery = 1.0f;
    float maximumSpeed = 22.0f;
    std::vector<VariableLanes> laneDefinitions;
    std::int32_t chancesOfGettingCoins = 5;
    std::int32_t chancesOfReplacingCoinSegmentWithSkill = 1;
    TunnelShowMode tunnelShowMode = TunnelShowMode::InOrder;
    float leftRightMaxCurve = 3.0f;
    float leftRightSpeed = 1.0f;
    float initialUpDownCurve = -1.0f;
    float speedToActivateCurve = 20.0f;
    float upDownMaxCurve = 0.0f;
    float upDownSpeed = 1.0f;
    float maxAngel = 0.0f;
    std::map<World, std::vector<Lanes>> lanesMap;

    // Three lanes of 45 "-" tokens: the layout of a world the level does not define.
    static const Lanes& emptyLanes();

    void init();
    // A variant drawn uniformly from the world's list; emptyLanes when the level has none.
    const Lanes& getRandomVariableLanes(World type, engine::Random& random) const;
    // "" when every variant is well formed, else the first fault.
    std::string validate() const;
};

}  // namespace game
