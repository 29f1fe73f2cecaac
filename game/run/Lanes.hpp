// One layout variant: a lane-definition string per lane (left, middle, right) for one ground
// piece. Plain data inside the level assets; ObstacleManager reads it.
#pragma once

#include <string>
#include <vector>

namespace game {

struct Lanes {
    std::vector<std::string> lanes;
};

}  // namespace game
