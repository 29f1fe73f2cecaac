// The pick-up flash on the rider, played by Player::gotCoin for every coin collected.
// Waiting for the coins and magnet: this stand-in only counts the flashes; the real one grows
// and shrinks the flash with tweens.
#pragma once

#include "engine/core/Component.hpp"

namespace game {

class CoinCollector : public engine::Component {
public:
    float scale = 0.6f;
    int flashes = 0;

    void init() { ++flashes; }
};

}  // namespace game
