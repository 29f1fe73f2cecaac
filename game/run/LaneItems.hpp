// The authoring names of the first ten obstacle numbers (plus the empty coin slot), from
// which LaneBuilder writes lane strings.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class LaneItems : std::int32_t {
    Coin = 0,
    FullWall = 1,
    WallDown = 2,
    WallUp = 3,
    WallDownUp = 4,
    Ramp = 5,
    RampCont = 6,
    MovingObstacle = 7,
    Vase = 8,
    Chicken = 9,
    ChickenOne = 10
};

inline constexpr std::string_view laneItemNames[] = {"Coin",     "FullWall",       "WallDown", "WallUp",  "WallDownUp", "Ramp",
                                                     "RampCont", "MovingObstacle", "Vase",     "Chicken", "ChickenOne"};

inline std::optional<LaneItems> parseLaneItem(std::string_view text) {
    for (std::size_t i = 0; i < std::size(laneItemNames); ++i)
        if (laneItemNames[i] == text) return static_cast<LaneItems>(i);
    return std::nullopt;
}

}  // namespace game
