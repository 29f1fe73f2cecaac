// The event leaderboard panel that the home menu's event button opens over the menu: the
// all-time world top 25 of the event mode, asked for each time the panel shows. The game
// submits event scores under "ramadan", the mode it shows unless the scene sets another.
#pragma once

#include "game/backend/leaderboard/LeaderboardList.hpp"

namespace game {

class EventLeaderboardManager : public LeaderboardList {
public:
    std::string mode = "ramadan";

    void setEventRows();

protected:
    void awake() override;
    void onEnable() override;
    void onDestroy() override;

private:
    std::uint64_t reportToken = 0;
};

}  // namespace game
