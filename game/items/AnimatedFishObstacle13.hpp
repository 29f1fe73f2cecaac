// A fish that waits under bubbles and, when the rider comes within 20, leaps across the lanes
// along a curve to one side (isLeftRight) and dives back in. On the crossing-fish obstacle
// template, whose look hangs under a pivot turned so that the path's y runs across the track.
#pragma once

#include "game/items/Obstacle.hpp"

#include <glm/glm.hpp>

#include <array>

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class AnimatedFishObstacle13 : public Obstacle {
public:
    static constexpr float approachDistance = 20.0f;
    static constexpr float leapSeconds = 2.5f;

    engine::Transform* UpDown = nullptr;
    engine::ParticleSystem* bubbles = nullptr;
    bool isLeftRight = true;
    engine::Transform* myTransform = nullptr;
    engine::Transform* playerTransform = nullptr;
    bool Done = false;
    std::array<glm::vec3, 5> path{};

    void setSkin(int skinID) override;
    void init();

protected:
    void onEnable() override { init(); }
    void update() override;
};

}  // namespace game
