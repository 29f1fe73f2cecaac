// The pick-up of the DoubleCoins power-up, which doubles the coins of the run for a while.
// Built into its template by the game scene; SkillManager runs the effect.
#pragma once

#include "game/powerups/Skill.hpp"

namespace game {

class DoubleCoins : public Skill {
public:
    DoubleCoins() : Skill(SkillName::DoubleCoins) {}
};

}  // namespace game
