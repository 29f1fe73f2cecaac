// The pick-up of the SpeedBoost power-up, which speeds the run up for a while.
// Built into its template by the game scene; SkillManager runs the effect.
#pragma once

#include "game/powerups/Skill.hpp"

namespace game {

class SpeedBoost : public Skill {
public:
    SpeedBoost() : Skill(SkillName::SpeedBoost) {}
};

}  // namespace game
