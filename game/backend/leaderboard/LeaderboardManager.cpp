#include "game/backend/leaderboard/LeaderboardManager.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiText.hpp"
#include "game/run/GameManager.hpp"
#include "game/shell/sound/AudioManager.hpp"

#include <nlohmann/json.hpp>

namespace game {

void LeaderboardManager::awake() {
    reportToken = engine().stateReport().add("leaderboard", [this] {
        return nlohmann::json{{"location", std::string(locationName(location))},
                              {"period", type},
                              {"status", statusName(status())},
                              {"rows", rowsReport()},
                              {"own", ownReport()}};
    });
}

void LeaderboardManager::onDestroy() {
    engine().stateReport().remove(reportToken);
    LeaderboardList::onDestroy();
}

void LeaderboardManager::start() {
    location = LeaderboardLocation::world;
    // Going through setWorld brings the panels and tabs in line with the fields and sends the
    // first request.
    setWorld();
}

void LeaderboardManager::setWorld() {
    location = LeaderboardLocation::world;
    if (countrySelectedPanel) countrySelectedPanel->setActive(false);
    if (worldSelectedPanel) worldSelectedPanel->setActive(true);
    setThisWeek();
}

void LeaderboardManager::setCountry() {
    if (countrySelectedPanel) countrySelectedPanel->setActive(true);
    if (worldSelectedPanel) worldSelectedPanel->setActive(false);
    // Must come before setThisWeek, because choosePeriod reads location when it builds the
    // request.
    location = LeaderboardLocation::country;
    setThisWeek();
}

void LeaderboardManager::setThisWeek() { choosePeriod(true); }

void LeaderboardManager::setAllTime() { choosePeriod(false); }

void LeaderboardManager::choosePeriod(bool weekly) {
    // The chosen tab stops being interactable, so a press cannot ask for the same period again:
    // with weekly true, allTime accepts presses and thisWeek does not.
    if (allTime) allTime->interactable = weekly;
    if (allTimeLabel) allTimeLabel->color = weekly ? unselectedColor : selectedColor;
    if (lineAllTime) lineAllTime->gameObject().setActive(!weekly);
    if (thisWeek) thisWeek->interactable = !weekly;
    if (thisWeekLabel) thisWeekLabel->color = weekly ? selectedColor : unselectedColor;
    if (lineThisWeek) lineThisWeek->gameObject().setActive(weekly);
    if (GameManager::Instance && GameManager::Instance->audioManager) GameManager::Instance->audioManager->playUI();
    type = weekly ? "weekly" : "total";
    requestScores(mode, type, std::string(locationName(location)));
}

}  // namespace game
