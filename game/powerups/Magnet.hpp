// The pick-up of the Magnet power-up, which pulls the coins near the rider for a while.
// Built into its template by the game scene; SkillManager runs the effect.
#pragma once

#include "game/powerups/Skill.hpp"

namespace game {

class Magnet : public Skill {
public:
    Magnet() : Skill(SkillName::Magnet) {}
};

}  // namespace game
