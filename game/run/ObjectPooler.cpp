// A copy is made active and deactivated at once, so its first-activation hooks run while the
// pool fills: what they build is ready before the run, and taking a copy out in play costs
// no more than switching it on.
#include "game/run/ObjectPooler.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

namespace game {

ObjectPooler* ObjectPooler::Instance = nullptr;

void ObjectPooler::awake() {
    Instance = this;
    reportToken = engine().stateReport().add("pool", [this] {
        std::size_t inUse = 0;
        nlohmann::json byTag = nlohmann::json::object();
        for (const engine::GameObject* copy : pooledObjects) {
            inUse += copy->activeInHierarchy();
            auto& count = byTag[copy->tag()];
            count = count.is_null() ? 1 : count.get<int>() + 1;
        }
        return nlohmann::json{{"copies", pooledObjects.size()}, {"inUse", inUse}, {"copiesByTag", std::move(byTag)}};
    });
}

void ObjectPooler::onDestroy() {
    engine().stateReport().remove(reportToken);
    if (Instance == this) Instance = nullptr;
}

engine::GameObject* ObjectPooler::makeCopy(const ObjectPoolItem& item) {
    engine::GameObject* copy = engine().templates().instantiate(item.objectToPool, nullptr, true);
    if (!copy) return nullptr;
    copy->setActive(false);
    pooledObjects.push_back(copy);
    return copy;
}

void ObjectPooler::init() {
    pooledObjects = {};
    for (const ObjectPoolItem& item : itemsToPool)
        for (std::int32_t i = 0; i < item.amountToPool; ++i) makeCopy(item);
}

engine::GameObject* ObjectPooler::GetPooledObjectByTag(std::string_view tag) {
    for (engine::GameObject* copy : pooledObjects)
        if (!copy->activeInHierarchy() && copy->tag() == tag) return copy;
    for (const ObjectPoolItem& item : itemsToPool)
        if (item.shouldExpand && engine().templates().tagOf(item.objectToPool) == tag) return makeCopy(item);
    return nullptr;
}

}  // namespace game
