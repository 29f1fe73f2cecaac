// A player for runs without anyone at the controls: it starts the run and makes each move the
// first-run hints ask for at the moment their arrow turns bright, through the same swipe events
// a finger raises. The headless runner's --follow-hints and the hint tests use it.
#pragma once

#include "engine/core/Component.hpp"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

class SwipeManager;

class HintFollower : public engine::Component {
public:
    SwipeManager* swipes = nullptr;
    // Off, it only starts the run and counts: a run nobody steers.
    bool makesMoves = true;
    std::uint32_t movesMade = 0;
    // Obstacles (in any lane, and in the rider's lane) whose front the rider passed alive, and
    // what ended the run.
    std::uint32_t obstaclesPassed = 0;
    std::uint32_t obstaclesPassedInLane = 0;
    std::string endedBy;
    // Seconds of the run, from its start to the crash.
    float secondsAlive = 0.0f;

    // Puts a follower into the loaded game scene, bound to its swipe input.
    static HintFollower* addTo(engine::Engine& engine);

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void countPassed();

    bool started = false;
    std::uint32_t answeredHint = 0;
    std::unordered_map<const engine::GameObject*, float> lastAhead;
    std::uint64_t reportToken = 0;
};

}  // namespace game
