// A stone that rolls down the lane towards the rider once the rider is within 40 along the
// track, on top of the scrolling of the ground. On a rolling-stone obstacle template.
#pragma once

#include "game/items/Obstacle.hpp"

#include <glm/glm.hpp>

namespace engine {
class Transform;
}

namespace game {

class RollingStoneObstacle : public Obstacle {
public:
    static constexpr float approachDistance = 40.0f;

    // The rolling mesh: the shown look.
    engine::Transform* stone = nullptr;
    engine::Transform* trans = nullptr;
    // Degrees turned about the stone's own axes each frame.
    glm::vec3 rotate{-5.0f, 0.0f, 0.0f};
    float speed = 15.0f;
    engine::Transform* playerTransform = nullptr;

    void setSkin(int skinID) override;

protected:
    void start() override { playerTransform = riderTransform(); }
    void onEnable() override;
    void update() override;
};

}  // namespace game
