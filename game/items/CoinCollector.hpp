// The pick-up flash on the rider: a child of the rider that grows and shrinks once for every
// coin, lantern or event collectable collected. Player.gotCoin calls init.
#pragma once

#include "engine/core/Component.hpp"

namespace game {

class CoinCollector : public engine::Component {
public:
    static constexpr float flashSeconds = 0.45f;

    // The uniform scale the flash grows to.
    float scale = 0.6f;

    // Plays the flash from zero, cutting off one still running.
    void init();

protected:
    void awake() override;
};

}  // namespace game
