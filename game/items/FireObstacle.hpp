// An obstacle that may catch fire as the rider comes within 20: one draw per placement shows
// the fire (and hides the mission marker) or leaves it out (and keeps the marker). On the
// burning-log obstacle template.
#pragma once

#include "game/items/Obstacle.hpp"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class FireObstacle : public Obstacle {
public:
    static constexpr float approachDistance = 20.0f;

    engine::GameObject* particleSystemToShow = nullptr;
    engine::GameObject* questObstacle = nullptr;
    engine::Transform* myTransform = nullptr;
    engine::Transform* playerTransform = nullptr;
    bool Done = false;

protected:
    void start() override;
    void onEnable() override;
    void update() override;
};

}  // namespace game
