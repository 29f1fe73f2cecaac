// A fish that waits under bubbles and, when the rider comes within 20, leaps forward out of the
// water, turns over and dives back. On the leaping-fish obstacle template.
#pragma once

#include "game/items/Obstacle.hpp"

#include <glm/glm.hpp>

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class AnimatedFishObstacle : public Obstacle {
public:
    static constexpr float approachDistance = 20.0f;
    static constexpr float restZ = -1.63f;

    // The fish: the shown look.
    engine::Transform* UpDown = nullptr;
    engine::ParticleSystem* bubbles = nullptr;
    engine::Transform* myTransform = nullptr;
    engine::Transform* playerTransform = nullptr;
    bool Done = false;
    glm::vec3 startingPosition{0.0f};
    glm::vec3 targetPosition{0.0f, 0.0f, 2.0f};
    glm::vec3 targetRotation{-180.0f, 0.0f, 0.0f};
    // Seconds of the leap.
    float timer = 1.0f;

    void setSkin(int skinID) override;
    void init();

protected:
    void onEnable() override { init(); }
    void update() override;
};

}  // namespace game
