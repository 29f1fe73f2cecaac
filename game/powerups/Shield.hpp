// The pick-up of the Shield power-up, which lets the rider pass through obstacles for a while.
// Built into its template by the game scene; SkillManager runs the effect.
#pragma once

#include "game/powerups/Skill.hpp"

namespace game {

class Shield : public Skill {
public:
    Shield() : Skill(SkillName::Shield) {}
};

}  // namespace game
