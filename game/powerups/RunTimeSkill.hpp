// The run-time timer of one power-up: running or idle, its full duration and the time left,
// and the end action of its last start. SkillManager keeps one per catalogue record.
#pragma once

#include "game/powerups/SkillName.hpp"

#include <functional>

namespace game {

class SkillCooldownUI;

struct RunTimeSkill {
    using Action = std::function<void()>;

    SkillName id = SkillName::DoubleCoins;
    SkillCooldownUI* skillCooldownUI = nullptr;
    bool isActive = false;
    Action endCallback;
    float time = 0.0f;
    float currentTime = 0.0f;

    // A pick-up while running only restarts the full time: the start action is not run again
    // and the end action of the first start stays.
    void activate(const Action& activate, Action callback);
    void runTimer(float deltaTime);
    // Also on an idle record, which then runs its last end action once more.
    void end();
};

}  // namespace game
