// Authoring helper: turns a list of lane items into one lane-definition string. Used by the
// lane-builder tool.
#pragma once

#include "game/run/LaneItems.hpp"

#include <string>
#include <vector>

namespace game {

class LaneBuilder {
public:
    std::vector<LaneItems> lane;
    std::string resultingLane;

    static std::string getItemString(LaneItems laneItem);
    void generateLane();
};

}  // namespace game
