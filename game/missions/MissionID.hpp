// The fifteen mission kinds. Member names are the preference keys of each mission's progress
// and the parts of today's stored selection.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace game {

// The values are positions in missionNames, so they must stay gapless from 0 and in the same order
// as that array.
enum class MissionID : int {
    CollectCoins = 0, TakeAnyPowerup = 1, TakeDoubleCoin = 2, TakeMagnet = 3, TakeFly = 4, TakeSpeed = 5,
    TakeShield = 6, TravelDistancePerDay = 7, TravelDistancePerMatch = 8, JumpOverFire = 9, JumpOverFlamingJar = 10,
    GoThroughOpenDoor = 11, GoThroughUpDownObstacle = 12, GoOverRamp = 13, TakeDoubleScore = 14,
};

// Renaming an entry orphans the progress stored under the old name and makes a stored selection
// skip it.
inline constexpr std::array<std::string_view, 15> missionNames{
    "CollectCoins",         "TakeAnyPowerup",         "TakeDoubleCoin",     "TakeMagnet",
    "TakeFly",              "TakeSpeed",              "TakeShield",         "TravelDistancePerDay",
    "TravelDistancePerMatch", "JumpOverFire",         "JumpOverFlamingJar", "GoThroughOpenDoor",
    "GoThroughUpDownObstacle", "GoOverRamp",          "TakeDoubleScore"};

// Indexes without a bounds check, so id must be one of the enumerators.
constexpr std::string_view missionName(MissionID id) { return missionNames[static_cast<std::size_t>(id)]; }

// Exact, case-sensitive match whose position becomes the id: "TakeFly" sits at index 4 and gives
// MissionID::TakeFly. Unknown names give an empty result.
constexpr std::optional<MissionID> missionFromName(std::string_view name) {
    for (std::size_t i = 0; i < missionNames.size(); ++i)
        if (missionNames[i] == name) return static_cast<MissionID>(i);
    return std::nullopt;
}

}  // namespace game
