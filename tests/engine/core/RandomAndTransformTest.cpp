/*
 * Pins down the bounds and repeatability of seeded random draws, and the arithmetic of transforms
 * through a parent chain. The transform test carries one child through several changes of parent,
 * so each check depends on the values left by the step before. Positions there are compared with a
 * tolerance of 1e-4, since rotation and inversion round.
 */
#include "engine/core/Engine.hpp"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include <set>

using namespace engine;

TEST(Random, IntegerRangesExcludeTheUpperBoundFloatRangesReachBoth) {
    Random random(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(random.range(1, 11));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // An empty or reversed range gives back its lower bound instead of failing.
    EXPECT_EQ(random.range(5, 5), 5);
    EXPECT_EQ(random.range(5, 2), 5);
    EXPECT_EQ(random.range(-3, -2), -3);
    for (int i = 0; i < 2000; ++i) {
        const float f = random.range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
}

TEST(Random, TheSameSeedReplaysTheSameDraws) {
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        differs |= x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST(Transform, WorldValuesComeThroughParentsAndReparentingCanKeepThem) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& parent = scene.createObject("parent");
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    GameObject& child = scene.createObject("child", &parent);
    child.transform().setLocalPosition({0, 0, 1});

    // Scale, then rotation, then translation: (0,0,1) doubles to (0,0,2), a quarter turn about y
    // makes it (2,0,0), and the parent's offset gives (12,0,0).
    const glm::vec3 world = child.transform().position();
    EXPECT_TRUE(glm::all(glm::epsilonEqual(world, glm::vec3(12, 0, 0), 1e-4f))) << world.x << " " << world.z;
    EXPECT_TRUE(glm::all(glm::epsilonEqual(parent.transform().inverseTransformPoint(world), glm::vec3(0, 0, 1), 1e-4f)));

    GameObject& other = scene.createObject("other");
    other.transform().setLocalPosition({0, 5, 0});
    child.setParent(&other, true);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(child.transform().position(), glm::vec3(12, 0, 0), 1e-4f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(child.transform().lossyScale(), glm::vec3(2, 2, 2), 1e-4f)));
    // With false the local values stay as they are: keeping the world position under other, at
    // height 5, had made them (12,-5,0).
    child.setParent(&parent, false);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(child.transform().localPosition(), glm::vec3(12, -5, 0), 1e-4f)));
    child.setParent(nullptr);
    EXPECT_EQ(child.parent(), nullptr);
    EXPECT_TRUE(parent.children().empty());
}
