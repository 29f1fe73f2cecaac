// An object that is invisible until the rider comes within 20, then shows above the lane and
// falls 3.5 units into it in half a second. Its looks sit inside fallContainer. On the
// dropping obstacle template.
#pragma once

#include "game/items/Obstacle.hpp"

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class DropDownObstacle : public Obstacle {
public:
    static constexpr float approachDistance = 20.0f;
    static constexpr float dropSeconds = 0.5f;

    engine::Transform* fallContainer = nullptr;
    engine::Transform* myTransform = nullptr;
    engine::Transform* playerTransform = nullptr;
    bool Done = false;
    glm::vec3 startingPosition{0.0f, 3.5f, 0.0f};
    float targetPositionY = 0.0f;
    // The shown look; hidden until the drop.
    engine::GameObject* element = nullptr;

    void setSkin(int skinID) override;
    void init();

protected:
    void onEnable() override { init(); }
    void update() override;
};

}  // namespace game
