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
    float flyHeight = 3.0f;
    float inFlightSpeedBoost = 6.0f;
    bool isShielded = false;
    bool magnetOn = false;
    bool speedEffectOn = false;

    void gotCoin() { ++coinsGot; }
    // Power-up hooks, as flags until the controller moves the rider and shows the looks.
    void fly() { isFlying = true; }
    void flyFall() { isFlying = false; }
    void activateMagnet() { magnetOn = true; }
    void desactivateMagnet() { magnetOn = false; }
    void startSpeedBoost() { speedEffectOn = true; }
    void endSpeedBoost() { speedEffectOn = false; }
    void activateShield() { isShielded = true; }
    void endShield() { isShielded = false; }
    void setDeath() { isDead = true; }
    void revive() { isDead = false; }
};

}  // namespace game
