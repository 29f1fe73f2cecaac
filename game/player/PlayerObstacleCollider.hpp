// The rider's body sensor: hands every obstacle it touches to Player::hitObstacle, which
// decides by the obstacle's tag between a push, a mission credit and the end of the run.
#pragma once

#include "engine/core/Component.hpp"

namespace game {

class Player;

class PlayerObstacleCollider : public engine::Component {
public:
    Player* player = nullptr;

protected:
    void onTriggerEnter(engine::TriggerVolume& other) override;
};

}  // namespace game
