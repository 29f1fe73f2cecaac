// The row waits for the frame after enabling, so ObstacleManager has finished placing and
// attaching the ramp before the coins read its world position.
#include "game/items/RaampContBoatCoins.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/ObstacleManager.hpp"

namespace game {

void RaampContBoatCoins::placeCoinRow(engine::GameObject& ground, const glm::vec3& origin, bool fromMovingObstacle) {
    GameManager* gm = GameManager::Instance;
    ObstacleManager* generator = gm ? gm->obstacleManager : nullptr;
    if (!generator) {
        engine::Log::debug("no generator to place a coin row");
        return;
    }
    for (int i = 0; i < coinsInRow; ++i)
        generator->generateCoin(ground, origin.x, origin.z + 1.42f + static_cast<float>(i), static_cast<float>(i) * 20.0f,
                                origin.y + 3.67f, true, false, fromMovingObstacle);
}

void RaampContBoatCoins::update() {
    if (isCoinGenerated) return;
    isCoinGenerated = true;
    engine::GameObject* holder = gameObject().parent();
    engine::GameObject* ground = holder ? holder->parent() : nullptr;
    if (!ground) {
        engine::Log::debug("ramp coin row has no ground piece above it");
        return;
    }
    placeCoinRow(*ground, transform().position(), false);
}

}  // namespace game
