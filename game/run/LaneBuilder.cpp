// Item names to tokens: the coin slot is "-", every obstacle its number (item value minus one).
#include "game/run/LaneBuilder.hpp"

namespace game {

std::string LaneBuilder::getItemString(LaneItems laneItem) {
    if (laneItem == LaneItems::Coin) return "-";
    return std::to_string(static_cast<int>(laneItem) - 1);
}

void LaneBuilder::generateLane() {
    resultingLane.clear();
    for (std::size_t i = 0; i < lane.size(); ++i) {
        if (i) resultingLane += ' ';
        resultingLane += getItemString(lane[i]);
    }
}

}  // namespace game
