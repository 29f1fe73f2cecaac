// The game scene's pool of ready-made copies (pieces, tunnels, obstacles, coins, items),
// handed out by tag. A copy is free while it is not active in the scene; returning one is
// deactivating it. Filled by GameManager on wake; used by LevelManager, ObstacleManager and the
// item and power-up code.
#pragma once

#include "engine/core/Component.hpp"
#include "game/run/ObjectPoolItem.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class ObjectPooler : public engine::Component {
public:
    static ObjectPooler* Instance;

    std::vector<ObjectPoolItem> itemsToPool;
    std::vector<engine::GameObject*> pooledObjects;

    void init();
    // The earliest-made free copy with that tag; else a new copy of the first expandable item
    // of that tag; else nullptr. The copy comes back inactive: the caller places and activates.
    engine::GameObject* GetPooledObjectByTag(std::string_view tag);

protected:
    void awake() override;
    void onDestroy() override;

private:
    engine::GameObject* makeCopy(const ObjectPoolItem& item);

    std::uint64_t reportToken = 0;
};

}  // namespace game
