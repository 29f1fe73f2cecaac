// One per ground piece: holds the moving elements placed on it and starts them when the piece
// comes within the distance the scroller gives.
#pragma once

#include "engine/core/Component.hpp"

#include <vector>

namespace game {

class MovingElement;

class GroundObstacleMovingInit : public engine::Component {
public:
    std::vector<MovingElement*> movingElements;
    bool hasBeenInitialized = false;

    void init(float distanceToCheck);

protected:
    void update() override;

private:
    float checkDistance = 0.0f;
};

}  // namespace game
