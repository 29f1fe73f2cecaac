#include "game/backend/leaderboard/LeaderboardList.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/TemplateLibrary.hpp"
#include "engine/ui/UiScrollView.hpp"
#include "engine/ui/UiText.hpp"
#include "game/backend/GameService.hpp"
#include "game/backend/leaderboard/LeaderboardRow.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/text/Strings.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace game {

const char* LeaderboardList::statusName(Status status) {
    switch (status) {
    case Status::idle: return "idle";
    case Status::loading: return "loading";
    case Status::shown: return "shown";
    case Status::empty: return "empty";
    case Status::failed: return "failed";
    }
    return "idle";
}

void LeaderboardList::requestScores(const std::string& mode, const std::string& type, const std::string& location) {
    resetRows();
    ownRank = 0;
    ownScore.clear();
    showOwnRow();
    showStatus(Status::loading);
    const std::uint64_t request = ++latestRequest;
    const std::weak_ptr<int> living = alive;
    GameService::getScores(
        mode, type, location, "25",
        [this, living, request](const LeaderboardResponse& response) {
            if (!living.expired() && request == latestRequest) onLeaderboardSuccess(response);
        },
        [this, living, request](const std::string& error) {
            if (!living.expired() && request == latestRequest) onLeaderboardFailure(error);
        });
}

void LeaderboardList::onLeaderboardSuccess(const LeaderboardResponse& response) {
    engine::Log::debug("users set");
    leaderboardUsers = response.data ? response.data->users : std::vector<LeaderboardUser>{};
    ownRank = response.data ? std::max(0, response.data->rank) : 0;
    ownScore = ownRank > 0 ? response.data->score : "";
    setRows();
}

void LeaderboardList::onLeaderboardFailure(const std::string&) {
    resetRows();
    ownRank = 0;
    ownScore.clear();
    showOwnRow();
    showStatus(Status::failed);
}

void LeaderboardList::setRows() {
    resetRows();
    rows.reserve(leaderboardUsers.size());
    std::int32_t position = 1;
    for (const LeaderboardUser& user : leaderboardUsers) {
        engine::GameObject* copy = engine().templates().instantiate(rowTemplate, rowParent, false);
        LeaderboardRow* row = copy ? copy->getComponent<LeaderboardRow>() : nullptr;
        if (!row) {
            engine::Log::error("leaderboard: the template \"" + rowTemplate + "\" gives no row");
            if (copy) scene().destroy(*copy);
            break;
        }
        row->setRow(position++, user.name, user.score, user.isCurrentUser);
        rows.push_back(row);
    }
    if (leaderboardScrollView) leaderboardScrollView->setNormalizedPosition({1.0f, 1.0f});
    showStatus(rows.empty() ? Status::empty : Status::shown);
    showOwnRow();
}

void LeaderboardList::showOwnRow() {
    if (!ownRow) return;
    if (ownRank <= 0) {
        ownRow->gameObject().setActive(false);
        return;
    }
    // The reader's entry in the top rows carries the name the server knows.
    std::string name = MyUtilities::hasName() ? MyUtilities::getName() : Strings::current().text("leaderboard.you");
    for (const LeaderboardUser& user : leaderboardUsers)
        if (user.isCurrentUser) name = user.name;
    ownRow->setRow(ownRank, name, ownScore, true);
}

void LeaderboardList::resetRows() {
    // Each pointer is followed to reach its object, so rows may hold live rows only; clearing
    // right after the destroy calls keeps that true.
    for (LeaderboardRow* row : rows) scene().destroy(row->gameObject());
    rows.clear();
}

void LeaderboardList::showStatus(Status status) {
    state = status;
    if (!statusText) return;
    // idle and shown also pick the empty text, but the line is hidden for both below.
    const char* key = status == Status::loading ? "leaderboard.loading"
                      : status == Status::failed ? "leaderboard.failed"
                                                 : "leaderboard.empty";
    statusText->setText(Strings::current().text(key));
    statusText->gameObject().setActive(status == Status::loading || status == Status::empty || status == Status::failed);
}

nlohmann::json LeaderboardList::ownReport() const {
    if (!ownRow || !ownRow->gameObject().activeSelf()) return nullptr;
    return {{"rank", ownRow->rankText ? ownRow->rankText->text() : ""},
            {"name", ownRow->nameText ? ownRow->nameText->text() : ""},
            {"score", ownRow->scoreText ? ownRow->scoreText->text() : ""}};
}

nlohmann::json LeaderboardList::rowsReport() const {
    nlohmann::json list = nlohmann::json::array();
    for (const LeaderboardRow* row : rows)
        list.push_back({{"rank", row->rankText ? row->rankText->text() : ""},
                        {"name", row->nameText ? row->nameText->text() : ""},
                        {"score", row->scoreText ? row->scoreText->text() : ""},
                        {"isMe", row->isMe}});
    return list;
}

// Expires the weak pointers held by pending callbacks. An override has to call this as well.
void LeaderboardList::onDestroy() { alive.reset(); }

void LeaderboardList::languageChanged() {
    if (state == Status::loading || state == Status::empty || state == Status::failed) showStatus(state);
    showOwnRow();
}

}  // namespace game
