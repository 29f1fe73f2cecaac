// A bar across the lane that starts low (jump over it) or high (crouch under it), drawn at
// each placement, and may switch to the other height when the rider comes within 20. On the
// bobbing-bar obstacle template; its mission marker stays as the template set it.
#pragma once

#include "game/items/Obstacle.hpp"

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class UpDownAnimatedObstacle : public Obstacle {
public:
    static constexpr float lowHeight = 0.77f;
    static constexpr float highHeight = 2.208547f;
    static constexpr float approachDistance = 20.0f;
    static constexpr float switchSeconds = 0.3f;

    engine::GameObject* questObstacle = nullptr;
    // The moving bar: child 0 of the shown look.
    engine::GameObject* UpDown = nullptr;
    engine::Transform* myTransform = nullptr;
    engine::Transform* playerTransform = nullptr;
    bool Done = false;
    glm::vec3 startingPosition{0.0f};
    float targetPositionY = 0.0f;
    bool shouldBeClosed = false;

    void setSkin(int skinID) override;
    void init();

protected:
    void update() override;
};

}  // namespace game
