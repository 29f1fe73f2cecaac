// What the two leaderboard panels share: the rows copied from the row template for each entry
// of the server's reply, the scroll view, the quiet line that stands in for an empty or failed
// board, the reader's own standing under the list (from the reply's rank and score, so it
// shows when the reader is far below the top 25), and the rule that only the reply to the latest request fills the list (a player who
// switches tabs quickly has several requests in flight). LeaderboardManager and
// EventLeaderboardManager derive from it.
#pragma once

#include "engine/core/Component.hpp"
#include "game/text/LocalizedText.hpp"
#include "game/backend/ServerResponse.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class UiScrollView;
class UiText;
}  // namespace engine

namespace game {

class LeaderboardRow;

class LeaderboardList : public engine::Component, public LanguageAware {
public:
    void languageChanged() override;
    // The name of the row template in the engine's template library; copies go under `rowParent`.
    std::string rowTemplate = "LeaderboardRow";
    engine::GameObject* rowParent = nullptr;
    std::vector<LeaderboardRow*> rows;
    engine::UiScrollView* leaderboardScrollView = nullptr;
    std::vector<LeaderboardUser> leaderboardUsers;
    // Says "loading", "no scores yet" or "could not load" while the list has no rows.
    engine::UiText* statusText = nullptr;
    // Shown under the list while the last reply gave the reader a rank; hidden otherwise.
    LeaderboardRow* ownRow = nullptr;
    std::int32_t ownRank = 0;
    std::string ownScore;

    enum class Status { idle, loading, shown, empty, failed };
    Status status() const { return state; }
    static const char* statusName(Status status);

    void onLeaderboardSuccess(const LeaderboardResponse& response);
    void onLeaderboardFailure(const std::string& response);
    void setRows();
    void resetRows();

protected:
    // resetRows, then getScores with callbacks that do nothing unless this is still the
    // latest request and the panel still lives.
    void requestScores(const std::string& mode, const std::string& type, const std::string& location);
    nlohmann::json rowsReport() const;
    // The own row as shown, or null while it is hidden.
    nlohmann::json ownReport() const;
    void onDestroy() override;

private:
    void showStatus(Status status);
    void showOwnRow();

    std::uint64_t latestRequest = 0;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    Status state = Status::idle;
};

}  // namespace game
