#include "game/backend/leaderboard/EventLeaderboardManager.hpp"

#include "engine/core/Engine.hpp"
#include "game/run/GameManager.hpp"
#include "game/shell/sound/AudioManager.hpp"

#include <nlohmann/json.hpp>

namespace game {

void EventLeaderboardManager::awake() {
    reportToken = engine().stateReport().add("eventLeaderboard", [this] {
        return nlohmann::json{{"mode", mode}, {"shown", gameObject().activeInHierarchy()},
                              {"status", statusName(status())}, {"rows", rowsReport()},
                              {"own", ownReport()}};
    });
}

void EventLeaderboardManager::onDestroy() {
    // The report's lambda captures this, so it must not outlive the component.
    engine().stateReport().remove(reportToken);
    // Without the base call, a late score reply would still pass the living check.
    LeaderboardList::onDestroy();
}

void EventLeaderboardManager::onEnable() { setEventRows(); }

void EventLeaderboardManager::setEventRows() {
    if (GameManager::Instance && GameManager::Instance->audioManager) GameManager::Instance->audioManager->playUI();
    requestScores(mode, "total", "world");
}

}  // namespace game
