// An obstacle that drives towards the rider once its piece comes near. The generator sets
// hasCoins and started; the driving itself comes with the moving obstacles.
#pragma once

#include "game/items/Obstacle.hpp"

namespace game {

class MovingElement : public Obstacle {
public:
    bool hasCoins = false;
    bool started = false;

    void startMoving() { started = true; }
};

}  // namespace game
