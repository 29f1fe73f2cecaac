// The mission kinds; their member names are also the keys of their stored progress.
#pragma once

#include <cstdint>

namespace game {

enum class MissionID : std::int32_t {
    CollectCoins = 0,
    TakeAnyPowerup = 1,
    TakeDoubleCoin = 2,
    TakeMagnet = 3,
    TakeFly = 4,
    TakeSpeed = 5,
    TakeShield = 6,
    TravelDistancePerDay = 7,
    TravelDistancePerMatch = 8,
    JumpOverFire = 9,
    JumpOverFlamingJar = 10,
    GoThroughOpenDoor = 11,
    GoThroughUpDownObstacle = 12,
    GoOverRamp = 13,
    TakeDoubleScore = 14
};

}  // namespace game
