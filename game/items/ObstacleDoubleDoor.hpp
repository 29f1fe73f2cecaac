// Two doors across the lane, drawn open or shut at each placement, that may swing the other
// way as the rider comes within 20. Shut doors block (the obstacle's own volume is on); open
// doors let the rider through and show the mission marker. On the gate obstacle template.
#pragma once

#include "game/items/Obstacle.hpp"

namespace engine {
class GameObject;
class Transform;
class TriggerVolume;
}  // namespace engine

namespace game {

class ObstacleDoubleDoor : public Obstacle {
public:
    static constexpr float approachDistance = 20.0f;
    static constexpr float swingSeconds = 0.5f;

    engine::GameObject* questObstacle = nullptr;
    engine::Transform* left = nullptr;
    engine::Transform* right = nullptr;
    bool Done = false;
    engine::TriggerVolume* myCollider = nullptr;
    engine::Transform* myTransform = nullptr;
    engine::Transform* playerTransform = nullptr;
    bool isClosed = false;

    void setSkin(int skinID) override;
    void checkDoor();
    void openDoors();
    void closeDoors();

protected:
    void start() override;
    void onEnable() override;
    void update() override;

private:
    void swing(float leftYaw, float rightYaw);
};

}  // namespace game
