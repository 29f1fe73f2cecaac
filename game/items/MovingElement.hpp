// An obstacle that drives towards the rider at 5 units a second once its ground piece comes
// near (GroundObstacleMovingInit starts it), optionally carrying a row of three coins on top.
// The generator sets hasCoins and started when it places the element.
#pragma once

#include "game/items/Obstacle.hpp"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class MovingElement : public Obstacle {
public:
    static constexpr float driveSpeed = 5.0f;

    engine::Transform* trans = nullptr;
    bool started = false;
    // Carries the element's coins; created when the element is first activated.
    engine::GameObject* itemHolder = nullptr;
    bool hasCoins = false;

    void startMoving() { started = true; }
    void generateCoins();
    void setCoins(bool value) { hasCoins = value; }

protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
};

}  // namespace game
