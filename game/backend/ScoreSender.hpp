// Sends the run's scores to the server's boards: the one of each run that ends, and at the
// scene's start those that waited for the server (PendingScores keeps them). One per game
// scene, subscribed to the run's events by the scene builder.
#pragma once

#include "engine/core/Component.hpp"
#include "game/events/Subscription.hpp"

#include <vector>

namespace game {

class RunEvents;

class ScoreSender : public engine::Component {
public:
    void listenTo(RunEvents& events);

private:
    std::vector<Subscription> subscriptions;
};

}  // namespace game
