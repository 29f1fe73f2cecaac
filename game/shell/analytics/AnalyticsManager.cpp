#include "game/shell/analytics/AnalyticsManager.hpp"

#include "engine/core/Engine.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/events/RunEvents.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/store/Board.hpp"
#include "game/store/Character.hpp"

#include <nlohmann/json.hpp>

namespace game {
namespace {

bool writeOnce(const std::string& key) {
    engine::PreferenceStore& store = MyUtilities::preferences();
    if (store.hasKey(key)) return false;
    store.setInt(key, 1);
    return true;
}

}  // namespace

std::string AnalyticsManager::scoreMarker(std::int32_t threshold) { return "SCORE_" + std::to_string(threshold); }
std::string AnalyticsManager::carpetMarker(std::int32_t ownedCarpets) { return std::to_string(ownedCarpets) + "_CARPETS_OWNED"; }
std::string AnalyticsManager::characterMarker(std::int32_t ownedCharacters) {
    return std::to_string(ownedCharacters) + "_Characters_OWNED";
}

void AnalyticsManager::listenTo(RunEvents& events) {
    subscriptions.push_back(events.scoreChanged.subscribe([this](const ScoreChanged& event) { sendScoreAnalytics(event.score); }));
    subscriptions.push_back(events.runOver.subscribe([this](const RunOver& event) {
        if (MyUtilities::getBestScore() == event.score) sendNewHighScoreAnalytics();
    }));
}

void AnalyticsManager::sendScoreAnalytics(std::int32_t score) {
    // The walk goes from the last entry down and stops at the first threshold reached, so the list
    // must be in ascending order. With thresholds 100 and 500, a score of 600 marks only 500.
    // scoreKnown then spares the store a lookup on later calls.
    for (std::size_t i = scoresToSend.size(); i-- > 0;) {
        if (scoresToSend[i] > score) continue;
        // Only the highest threshold reached counts, even when the score jumped past others.
        if (scoreKnown[i]) return;
        writeOnce(scoreMarker(scoresToSend[i]));
        scoreKnown[i] = true;
        return;
    }
}

void AnalyticsManager::sendCarpetAnalytics(std::int32_t ownedCarpets) {
    if (ownedCarpets % 5 != 0) return;
    writeOnce(carpetMarker(ownedCarpets));
}

void AnalyticsManager::sendCharacterAnalytics(std::int32_t ownedCharacters) {
    if (ownedCharacters < 2) return;
    writeOnce(characterMarker(ownedCharacters));
}

std::vector<std::string> AnalyticsManager::markers() {
    const engine::PreferenceStore& store = MyUtilities::preferences();
    std::vector<std::string> found;
    auto note = [&](std::string key) {
        if (store.hasKey(key)) found.push_back(std::move(key));
    };
    for (const std::int32_t threshold : scoresToSend) note(scoreMarker(threshold));
    // Uses the same steps of five as sendCarpetAnalytics: with 12 boards it looks for 5 and 10.
    for (std::int32_t count = 5; count <= static_cast<std::int32_t>(boardNames.size()); count += 5) note(carpetMarker(count));
    for (std::int32_t count = 2; count <= static_cast<std::int32_t>(characterNames.size()); ++count) note(characterMarker(count));
    return found;
}

void AnalyticsManager::start() {
    reportToken = engine().stateReport().add("analytics", [] { return nlohmann::json{{"markers", markers()}}; });
}

void AnalyticsManager::onDestroy() { engine().stateReport().remove(reportToken); }

}  // namespace game
