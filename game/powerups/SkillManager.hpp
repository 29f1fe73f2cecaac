// The power-up runtime, as far as the run calls it: start and end of a run, the pick-up that
// replaces a coin line and the count of Fly pick-ups on the track. Choosing and timing the
// six power-ups comes with the power-up runtime; until then no pick-up is offered.
#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class GameObject;
}

namespace game {

class SkillManager : public engine::Component {
public:
    int amountOfFlyPresent = 0;
    bool activeDoubleCoin = false;
    int runsStarted = 0;
    int runsEnded = 0;
    int deaths = 0;

    void startGame() { ++runsStarted; }
    void gameOver() { ++runsEnded; }
    // Ends every running power-up when the rider dies.
    void death() { ++deaths; }
    // The pick-up to place in place of a coin line, or nullptr (then nothing is placed).
    engine::GameObject* generateSkill() { return nullptr; }
};

}  // namespace game
