// The rider. Only what the run calls so far: the flight flags the run reads, and the coin,
// death and revive hooks. Lane changes, jumps, crouching and flight come with the rider's
// own controller.
#pragma once

#include "engine/core/Component.hpp"

namespace game {

class Player : public engine::Component {
public:
    bool isGoingUp = false;
    bool isFlying = false;
    bool isDead = false;
    int coinsGot = 0;

    void gotCoin() { ++coinsGot; }
    void setDeath() { isDead = true; }
    void revive() { isDead = false; }
};

}  // namespace game
