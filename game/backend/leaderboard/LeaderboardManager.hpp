// The leaderboard panel of the menu's "Leaderboard" section: the top 25 of the main mode for
// this week or all time, in the world or in the player's country, as the server ranks them,
// with the player's own row marked. Asks the server when the panel first shows and whenever
// a location button or a period tab is used; choosing a location always shows the week.
#pragma once

#include "game/backend/leaderboard/LeaderboardList.hpp"
#include "game/backend/leaderboard/LeaderboardLocation.hpp"

#include <glm/vec4.hpp>

namespace engine {
class UiButton;
class UiImage;
}  // namespace engine

namespace game {

class LeaderboardManager : public LeaderboardList {
public:
    engine::UiButton* thisWeek = nullptr;
    engine::UiButton* allTime = nullptr;
    // The tabs' captions, coloured by which tab is chosen.
    engine::UiText* thisWeekLabel = nullptr;
    engine::UiText* allTimeLabel = nullptr;
    engine::UiImage* lineThisWeek = nullptr;
    engine::UiImage* lineAllTime = nullptr;
    glm::vec4 selectedColor{0.12f, 0.10f, 0.20f, 1.0f};
    glm::vec4 unselectedColor{1.0f, 0.97f, 0.90f, 1.0f};
    engine::GameObject* countrySelectedPanel = nullptr;
    engine::GameObject* worldSelectedPanel = nullptr;
    LeaderboardLocation location = LeaderboardLocation::world;

    static constexpr const char* mode = "single_player";

    void setWorld();
    void setCountry();
    void setThisWeek();
    void setAllTime();
    // "weekly" or "total": the board last asked for.
    const std::string& period() const { return type; }

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void choosePeriod(bool weekly);

    std::string type = "weekly";
    std::uint64_t reportToken = 0;
};

}  // namespace game
