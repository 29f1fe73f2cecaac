// The pool's contract: copies by tag, free when not active in the scene, earliest first,
// growth only for expandable items of that tag.
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "game/run/ObjectPooler.hpp"

#include <gtest/gtest.h>

using namespace game;

namespace {

// Sets up an engine with three templates, two of them sharing the tag Coin, and a pool filled from
// the given items. The tests then ask for copies by tag and change their active state, which is
// the only sign of use: there is no call to give a copy back. The object holding the pool stays
// inactive until its item list is set, and init then makes the copies. The hook test builds its
// own pool to watch the life cycle of a copy.
struct Pool {
    engine::Engine engine;
    ObjectPooler* pool = nullptr;
    explicit Pool(std::vector<ObjectPoolItem> items) {
        engine.templates().add("CoinT", "Coin", [](engine::GameObject&) {});
        engine.templates().add("WallT", "Obstacle", [](engine::GameObject&) {});
        engine.templates().add("OtherCoinT", "Coin", [](engine::GameObject&) {});
        auto& object = engine.scene().createObject("Pool", nullptr, false);
        pool = &object.addComponent<ObjectPooler>();
        pool->itemsToPool = std::move(items);
        object.setActive(true);
        pool->init();
    }
};

TEST(ObjectPooler, MakesInactiveCopiesAndHandsOutTheEarliestFreeOne) {
    // Copies are stored in item order, so indexes 0 and 1 are the coins and index 2 is the wall.
    Pool p({{2, "CoinT", false}, {1, "WallT", false}});
    EXPECT_EQ(ObjectPooler::Instance, p.pool);
    ASSERT_EQ(p.pool->pooledObjects.size(), 3u);
    for (auto* copy : p.pool->pooledObjects) EXPECT_FALSE(copy->activeSelf());
    // Asking reserves nothing. A caller has to activate the copy before asking again, or it gets
    // the same one twice.
    engine::GameObject* first = p.pool->GetPooledObjectByTag("Coin");
    EXPECT_EQ(first, p.pool->pooledObjects[0]);
    EXPECT_EQ(p.pool->GetPooledObjectByTag("Coin"), first) << "not activated, so still free";
    first->setActive(true);
    EXPECT_EQ(p.pool->GetPooledObjectByTag("Coin"), p.pool->pooledObjects[1]);
    p.pool->pooledObjects[1]->setActive(true);
    EXPECT_EQ(p.pool->GetPooledObjectByTag("Coin"), nullptr) << "all in use, not expandable";
    first->setActive(false);
    EXPECT_EQ(p.pool->GetPooledObjectByTag("Coin"), first);
    EXPECT_EQ(p.pool->GetPooledObjectByTag("coin"), nullptr) << "tags compare exactly";
}

// Counts the hooks a pooled copy sees.
struct HookCounter : engine::Component {
    // A copy is reused many times but wakes once, so enables may rise while awakes has to stay at
    // 1.
    int awakes = 0, enables = 0, disables = 0, starts = 0;
    void awake() override { ++awakes; }
    void onEnable() override { ++enables; }
    void onDisable() override { ++disables; }
    void start() override { ++starts; }
};

TEST(ObjectPooler, CopiesWakeWhileThePoolFillsAndStartWhenFirstUsed) {
    engine::Engine engine;
    engine.templates().add("CounterT", "Counter", [](engine::GameObject& root) { root.addComponent<HookCounter>(); });
    auto& object = engine.scene().createObject("Pool");
    auto& pool = object.addComponent<ObjectPooler>();
    pool.itemsToPool = {{2, "CounterT", true}};
    pool.init();
    ASSERT_EQ(pool.pooledObjects.size(), 2u);
    for (auto* copy : pool.pooledObjects) {
        const auto& hooks = *copy->getComponent<HookCounter>();
        EXPECT_FALSE(copy->activeSelf());
        // Filling the pool switches each copy on and off again, which accounts for one awake, one
        // enable and one disable. No frame has run yet, so start is still pending.
        EXPECT_EQ(hooks.awakes, 1);
        EXPECT_EQ(hooks.enables, 1);
        EXPECT_EQ(hooks.disables, 1);
        EXPECT_EQ(hooks.starts, 0);
    }
    engine::GameObject* used = pool.GetPooledObjectByTag("Counter");
    used->setActive(true);
    // The start hook runs in a step and not in setActive, so one frame is needed before the count
    // can be 1.
    engine.step(1.0f / 60.0f);
    const auto& hooks = *used->getComponent<HookCounter>();
    EXPECT_EQ(hooks.awakes, 1) << "first activation happened at the fill";
    EXPECT_EQ(hooks.enables, 2);
    EXPECT_EQ(hooks.starts, 1);

    // With both copies active no free one is left, so the next request has to make a third. The
    // item is expandable, which allows it.
    pool.pooledObjects[1]->setActive(true);
    engine::GameObject* grown = pool.GetPooledObjectByTag("Counter");
    ASSERT_NE(grown, nullptr);
    EXPECT_FALSE(grown->activeSelf());
    EXPECT_EQ(grown->getComponent<HookCounter>()->awakes, 1) << "a copy made on demand wakes at once too";
}

TEST(ObjectPooler, ACopyOnAnInactivePieceIsFree) {
    Pool p({{1, "CoinT", false}});
    auto& piece = p.engine.scene().createObject("Piece");
    engine::GameObject* coin = p.pool->GetPooledObjectByTag("Coin");
    coin->setActive(true);
    // From here the coin's state in the scene also depends on the piece. Its own active flag stays
    // true when the piece is switched off, yet the pool counts it as free.
    coin->setParent(&piece);
    EXPECT_EQ(p.pool->GetPooledObjectByTag("Coin"), nullptr);
    piece.setActive(false);
    EXPECT_EQ(p.pool->GetPooledObjectByTag("Coin"), coin);
    // Off the inactive piece the coin shows again without setActive, because its own flag was
    // never cleared.
    coin->setParent(nullptr);
    EXPECT_TRUE(coin->activeInHierarchy());
}

TEST(ObjectPooler, GrowsOnlyForAnExpandableItemOfTheTag) {
    // Counts of 0 leave the pool empty, so each request below depends on growth alone. The items
    // are searched in this order, which puts CoinT before OtherCoinT.
    Pool p({{0, "WallT", false}, {0, "CoinT", true}, {0, "OtherCoinT", true}});
    EXPECT_TRUE(p.pool->pooledObjects.empty());
    engine::GameObject* made = p.pool->GetPooledObjectByTag("Coin");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "CoinT") << "the first expandable item of that tag";
    EXPECT_EQ(p.pool->pooledObjects.size(), 1u);
    EXPECT_EQ(p.pool->GetPooledObjectByTag("Obstacle"), nullptr);
    EXPECT_EQ(p.pool->GetPooledObjectByTag("Fanous"), nullptr);
    // The two failed requests added nothing: the wall item may not grow, and no item has the tag
    // Fanous.
    EXPECT_EQ(p.pool->pooledObjects.size(), 1u);
}

}  // namespace
