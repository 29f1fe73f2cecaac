// The coin row waits for the first frame after enabling, when ObstacleManager has put the wagon
// in its slot on the piece.
#include "game/items/RandomWagon.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/items/RaampContBoatCoins.hpp"

#include <algorithm>

namespace game {

// Reserves room for the look with the most children, so that setSkin can refill the list at each
// placement without allocating. Looks without an object are skipped.
void RandomWagon::awake() {
    std::size_t most = 0;
    for (const SkinData& look : skins)
        if (look.skin) most = std::max(most, look.skin->children().size());
    currentVisuals.reserve(most);
}

void RandomWagon::setSkin(int skinID) {
    Skinable::setSkin(skinID);
    // The pointers belong to the previous look; clearing drops them but keeps the reserved
    // capacity.
    currentVisuals.clear();
    if (engine::GameObject* look = getSkinObject())
        currentVisuals.insert(currentVisuals.end(), look->children().begin(), look->children().end());
    setVisuals();
}

void RandomWagon::setVisuals() {
    if (currentVisuals.empty()) return;
    // The upper bound is exclusive: with three visuals the draw is 0, 1 or 2, and the loop
    // switches the other two off.
    const int shown = engine().random().range(0, static_cast<int>(currentVisuals.size()));
    for (std::size_t i = 0; i < currentVisuals.size(); ++i) currentVisuals[i]->setActive(static_cast<int>(i) == shown);
}

void RandomWagon::update() {
    if (isCoinGenerated) return;
    // Set before the parent check, so a wagon without a ground piece logs once per enabling, not
    // every frame.
    isCoinGenerated = true;
    engine::GameObject* ground = gameObject().parent();
    if (!ground) {
        engine::Log::debug("wagon coin row has no ground piece");
        return;
    }
    RaampContBoatCoins::placeCoinRow(*ground, transform().position(), false);
}

}  // namespace game
