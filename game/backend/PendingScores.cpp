// The waiting score of a mode is two profile values, its score and its week; a submit that
// succeeds clears them only when nothing better came to wait meanwhile.
#include "game/backend/PendingScores.hpp"

#include "engine/core/Log.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/backend/GameService.hpp"
#include "game/backend/ServerComponent.hpp"
#include "game/profile/MyUtilities.hpp"

#include <array>
#include <chrono>

namespace game {
namespace {

// The modes the game submits at game over.
constexpr std::array<const char*, 2> modes{"single_player", "ramadan"};
// A score refused for load (429, 503) is sent again at most this often before it waits for
// the next submit or scene start.
constexpr int resendsForLoad = 6;

std::string scoreKey(const std::string& mode) { return "PendingScore." + mode; }
std::string weekKey(const std::string& mode) { return "PendingScoreWeek." + mode; }

std::int64_t thisWeek() {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(MyUtilities::now().time_since_epoch()).count();
    return PendingScores::weekOf(seconds);
}

void clear(const std::string& mode) {
    engine::PreferenceStore& store = MyUtilities::preferences();
    store.deleteKey(scoreKey(mode));
    store.deleteKey(weekKey(mode));
}

}  // namespace

std::int64_t PendingScores::weekOf(std::int64_t unixSeconds) {
    constexpr std::int64_t day = 86400;
    std::int64_t days = unixSeconds / day;
    if (unixSeconds % day < 0) --days;
    // 1970-01-01 was a Thursday, three days after a Monday.
    std::int64_t sinceMonday = (days + 3) % 7;
    if (sinceMonday < 0) sinceMonday += 7;
    return days - sinceMonday;
}

std::optional<std::int32_t> PendingScores::waiting(const std::string& mode) {
    const engine::PreferenceStore& store = MyUtilities::preferences();
    if (!store.hasKey(scoreKey(mode))) return std::nullopt;
    return store.getInt(scoreKey(mode), 0);
}

void PendingScores::keep(const std::string& mode, std::int32_t score, std::int64_t week) {
    engine::PreferenceStore& store = MyUtilities::preferences();
    const bool sameWeek = store.hasKey(weekKey(mode)) && store.getString(weekKey(mode), "") == std::to_string(week);
    if (sameWeek && waiting(mode).value_or(-1) >= score) return;
    store.setInt(scoreKey(mode), score);
    store.setString(weekKey(mode), std::to_string(week));
}

void PendingScores::send(const std::string& mode, std::int32_t score, std::int64_t week, int attempt) {
    GameService::submitScore(
        mode, std::to_string(score),
        [mode, score, week](const ServerResponse&) {
            const engine::PreferenceStore& store = MyUtilities::preferences();
            const bool stillThat = waiting(mode) == score && store.getString(weekKey(mode), "") == std::to_string(week);
            if (stillThat) clear(mode);
            sendWaiting();
        },
        [mode, score, week, attempt](const RequestFailure& failure) {
            engine::Log::info("score " + std::to_string(score) + " for " + mode + " waits for the server: " +
                              failure.text);
            keep(mode, score, week);
            if (failure.refusedForLoad() && attempt <= resendsForLoad && ServerComponent::Instance) {
                ServerComponent::Instance->sendLater(failure.retryDelay(attempt),
                                                     [mode, attempt] { sendWaiting(mode, attempt + 1); });
            }
        });
}

void PendingScores::submit(const std::string& mode, std::int32_t score) { send(mode, score, thisWeek(), 1); }

void PendingScores::sendWaiting() {
    for (const char* mode : modes) sendWaiting(mode, 1);
}

void PendingScores::sendWaiting(const std::string& mode, int attempt) {
    const std::optional<std::int32_t> score = waiting(mode);
    if (!score) return;
    const std::int64_t week = thisWeek();
    if (MyUtilities::preferences().getString(weekKey(mode), "") != std::to_string(week)) {
        engine::Log::info("a waiting score for " + mode + " is from a week gone by and is dropped");
        clear(mode);
        return;
    }
    // Sent once per call; a success calls this again, and then the score no longer waits.
    clear(mode);
    send(mode, *score, week, attempt);
}

}  // namespace game
