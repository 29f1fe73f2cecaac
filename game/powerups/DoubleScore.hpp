// The pick-up of the DoubleScore power-up, which doubles the score for a while.
// Built into its template by the game scene; SkillManager runs the effect.
#pragma once

#include "game/powerups/Skill.hpp"

namespace game {

class DoubleScore : public Skill {
public:
    DoubleScore() : Skill(SkillName::DoubleScore) {}
};

}  // namespace game
