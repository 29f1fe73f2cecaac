// The rider. Only what the run calls so far: the flight flags the run reads, and the coin,
// death and revive hooks. Lane changes, jumps, crouching and flight come with the rider's
// own controller.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"

namespace game {

class Player : public engine::Component {
public:
    bool isGoingUp = false;
    bool isFlying = false;
    bool isDead = false;
    int coinsGot = 0;
    float flyHeight = 6.0f;
    float inFlightSpeedBoost = 4.0f;
    bool isShielded = false;
    engine::GameObject* speedParticles = nullptr;
    engine::GameObject* shield = nullptr;
    engine::GameObject* magnetCollider = nullptr;

    void gotCoin() { ++coinsGot; }
    void setDeath() { isDead = true; }
    // Power-up hooks: flags and looks only, until the controller moves the rider.
    void fly() { isFlying = true; }
    void flyFall() { isFlying = false; }
    void activateMagnet() { show(magnetCollider, true); }
    void desactivateMagnet() { show(magnetCollider, false); }
    void startSpeedBoost() { show(speedParticles, true); }
    void endSpeedBoost() { show(speedParticles, false); }
    void activateShield() {
        isShielded = true;
        show(shield, true);
    }
    void endShield() {
        isShielded = false;
        show(shield, false);
    }
    void revive() { isDead = false; }

private:
    static void show(engine::GameObject* object, bool on) {
        if (object) object->setActive(on);
    }
};

}  // namespace game
