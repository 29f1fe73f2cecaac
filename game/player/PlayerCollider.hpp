// The rider's ground sensor, on the board container: reports ground surfaces to the Player
// and counts the raised tops it is inside, so leaving the last one drops the rider. Its
// follow constraint keeps it on the character's constraint point.
#pragma once

#include "engine/core/Component.hpp"

#include <cstdint>

namespace engine {
class GameObject;
}

namespace game {

class FollowConstraint;
class Player;

class PlayerCollider : public engine::Component {
public:
    Player* player = nullptr;
    FollowConstraint* parentConstraint = nullptr;
    std::int32_t groundUpCounter = 0;

    // The first source of the constraint becomes this object, its weight unchanged.
    void setParentConstraint(engine::GameObject* parentConstraintObject);

protected:
    void onTriggerEnter(engine::TriggerVolume& other) override;
    void onTriggerExit(engine::TriggerVolume& other) override;
};

}  // namespace game
