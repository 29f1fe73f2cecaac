// A jar that may burst into flame as the rider comes within 20: one draw per placement starts
// the flame and the jar's animation (and hides the mission marker), or leaves the jar still on
// its first frame (and keeps the marker). On the coffee-stand obstacle template.
#pragma once

#include "game/items/Obstacle.hpp"

#include <string>

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class ObstacleCoffeePot : public Obstacle {
public:
    static constexpr float approachDistance = 20.0f;

    engine::GameObject* questObstacle = nullptr;
    engine::GameObject* particleSystemToShow = nullptr;
    engine::Animator* animator = nullptr;
    std::string animationName = "Pour";
    bool Done = false;
    engine::Transform* myTransform = nullptr;
    engine::Transform* playerTransform = nullptr;

    void setSkin(int skinID) override;

protected:
    void start() override;
    void onEnable() override;
    void update() override;
};

}  // namespace game
