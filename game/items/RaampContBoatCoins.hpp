// Lays a fixed row of three coins above a ramp piece, once per enabling, through the
// generator's normal coin path (so a due lantern, event collectable or note may take a coin's
// place). On the ramp obstacle templates.
#pragma once

#include "engine/core/Component.hpp"

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace game {

class RaampContBoatCoins : public engine::Component {
public:
    static constexpr int coinsInRow = 3;

    bool isCoinGenerated = false;

    // Three coins at 1.42, 2.42 and 3.42 ahead of origin and 3.67 above it, turned 0, 20 and
    // 40 degrees, attached to ground with their world position kept. Shared with the wagon.
    static void placeCoinRow(engine::GameObject& ground, const glm::vec3& origin, bool fromMovingObstacle);

protected:
    void onEnable() override { isCoinGenerated = false; }
    void update() override;
};

}  // namespace game
