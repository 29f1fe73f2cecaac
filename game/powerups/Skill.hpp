// A power-up pick-up on the track. The generator takes it from the pool by its template's tag;
// when the rider's volume touches it, it hands its power-up to SkillManager and goes back to
// the pool. Each power-up has its own subclass, which fixes the id.
#pragma once

#include "engine/core/Component.hpp"
#include "game/powerups/SkillName.hpp"

namespace engine {
class Transform;
}

namespace game {

class Skill : public engine::Component {
public:
    SkillName id = SkillName::DoubleCoins;
    engine::Transform* trans = nullptr;
    engine::Transform* ground = nullptr;

protected:
    explicit Skill(SkillName id) : id(id) {}

    void start() override;
    void onTriggerEnter(engine::TriggerVolume& other) override;
};

}  // namespace game
