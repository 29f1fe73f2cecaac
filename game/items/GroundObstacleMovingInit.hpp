// One per ground piece: holds the moving elements ObstacleManager placed on it and starts them
// all in the same frame once the piece comes within the distance LevelManager gives.
#pragma once

#include "engine/core/Component.hpp"

#include <vector>

namespace engine {
class Transform;
}

namespace game {

class MovingElement;

class GroundObstacleMovingInit : public engine::Component {
public:
    bool hasBeenInitialized = false;
    // The world z below which the piece's elements start.
    float _distanceToCheck = 0.0f;
    std::vector<MovingElement*> movingElements;
    engine::Transform* trans = nullptr;

    void init(float distanceToCheck);

protected:
    void start() override;
    void update() override;
};

}  // namespace game
