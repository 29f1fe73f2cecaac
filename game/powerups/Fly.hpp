// The pick-up of the flight power-up: it spins on the track, and while it lies there enabled it
// counts in SkillManager::amountOfFlyPresent, which holds back a Day/Night switch.
#pragma once

#include "game/powerups/Skill.hpp"

namespace game {

class Fly : public Skill {
public:
    static constexpr float spinDegreesPerSecond = 200.0f;

    // Shown in the designer's data only; a flight lays SkillManager::coinsAmount coins.
    int coinsAmount = 0;

    Fly() : Skill(SkillName::Fly) {}

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;
};

}  // namespace game
