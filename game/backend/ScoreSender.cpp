#include "game/backend/ScoreSender.hpp"

#include "game/backend/PendingScores.hpp"
#include "game/events/RunEvents.hpp"

namespace game {

void ScoreSender::listenTo(RunEvents& events) {
    subscriptions.push_back(events.gameSceneStarted.subscribe([](const GameSceneStarted&) { PendingScores::sendWaiting(); }));
    subscriptions.push_back(events.runOver.subscribe([](const RunOver& event) {
        PendingScores::submit("single_player", event.score);
        PendingScores::submit("ramadan", event.eventCollectables);
    }));
}

}  // namespace game
