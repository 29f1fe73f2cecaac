// The layout variants a level offers for one world; plain data of LevelDataFile.
#pragma once

#include "game/run/Lanes.hpp"
#include "game/run/World.hpp"

#include <vector>

namespace game {

struct VariableLanes {
    World type = World::Desert;
    std::vector<Lanes> variableLanes;
};

}  // namespace game
