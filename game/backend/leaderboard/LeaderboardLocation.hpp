// Where a leaderboard ranks: the whole world or the player's own country. Sent to the server
// by member name ("world", "country"); the leaderboard panel keeps the chosen one.
#pragma once

#include <string_view>

namespace game {

enum class LeaderboardLocation { world = 0, country = 1 };

constexpr std::string_view locationName(LeaderboardLocation location) {
    return location == LeaderboardLocation::country ? "country" : "world";
}

}  // namespace game
