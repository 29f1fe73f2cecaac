// A stone that rolls back and forth across the lanes, between x = -2 and x = 2, from the moment
// the run is on. On a side-to-side stone obstacle template.
#pragma once

#include "game/items/Obstacle.hpp"

#include <glm/glm.hpp>

namespace engine {
class Transform;
}

namespace game {

class ObstacleMoveHorizontal : public Obstacle {
public:
    static constexpr float outerLane = 2.0f;

    engine::Transform* stone = nullptr;
    engine::Transform* trans = nullptr;
    // Degrees turned about the stone's own axes each frame; x follows the direction.
    glm::vec3 rotate{-5.0f, 0.0f, 0.0f};
    float speed = 15.0f;
    int direction = 1;

    void setSkin(int skinID) override;

protected:
    void onEnable() override { trans = &transform(); }
    void update() override;
};

}  // namespace game
