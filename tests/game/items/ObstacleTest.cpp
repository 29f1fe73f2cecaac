/*
 * Places single obstacles on a ground piece, changes their distance to the rider and steps the
 * engine to see when they start, how far they move and what they show. Settings that an obstacle
 * reads on activation have to be in place before it is switched on, so the objects are built
 * inactive. Obstacles that choose at random are placed many times, and the totals are checked
 * against wide bounds. Reuse is covered by switching an obstacle off and on again.
 */
#include "engine/core/GameObject.hpp"
#include "engine/fx/ParticleSystem.hpp"
#include "engine/physics/Body.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "game/items/AnimatedFishObstacle13.hpp"
#include "game/items/Coin.hpp"
#include "game/items/DropDownObstacle.hpp"
#include "game/items/FireObstacle.hpp"
#include "game/items/GroundObstacleMovingInit.hpp"
#include "game/items/MovingElement.hpp"
#include "game/items/ObstacleDoubleDoor.hpp"
#include "game/items/ObstacleMoveHorizontal.hpp"
#include "game/items/RandomWagon.hpp"
#include "game/items/RollingStoneObstacle.hpp"
#include "game/items/ThrowMultipleObstaclesOnCollision.hpp"
#include "game/items/UpDownAnimatedObstacle.hpp"
#include "game/run/LevelManager.hpp"
#include "game/run/ObstacleManager.hpp"
#include "tests/game/items/ItemsFixture.hpp"

#include <algorithm>

namespace {

using namespace game;

class ObstacleTest : public itemtest::ItemsFixture {
protected:
    // An obstacle of type T with a Day and a Night look (each with two child parts), placed
    // as the generator does: skin, activation, then its slot on the ground piece.
    template <class T>
    T& obstacle(const glm::vec3& at, bool activate = true) {
        // Starts inactive so that the component and its skins are complete before activation runs.
        auto& root = engine.scene().createObject("Obstacle", nullptr, false);
        T& component = root.addComponent<T>();
        for (int id = 0; id < 2; ++id) {
            auto& look = engine.scene().createObject(id == 0 ? "Day" : "Night", &root, false);
            engine.scene().createObject("PartA", &look);
            engine.scene().createObject("PartB", &look);
            // The id matches the order of creation: 0 is the Day look and 1 the Night look. Both
            // are created inactive, and setSkin chooses between them.
            component.skins.push_back(SkinData{id, &look});
        }
        component.setSkin(0);
        // Passing false for `activate` lets a test change fields first and then switch the object
        // on itself.
        if (activate) root.setActive(true);
        root.setParent(ground, false);
        root.transform().setLocalPosition(at);
        return component;
    }
};

TEST_F(ObstacleTest, MovingElementsStartTogetherWhenTheirPieceComesNear) {
    auto& starter = ground->addComponent<GroundObstacleMovingInit>();
    // Sets the start distance to 30: the piece waits at 40 and sets off its elements at 29.9.
    starter.init(30.0f);
    ground->transform().setPosition({0, 0, 40});
    MovingElement& first = obstacle<MovingElement>({0, 0.1f, 5});
    MovingElement& second = obstacle<MovingElement>({2, 0.1f, 9});
    // The starter is given its elements by hand here, and both must start in the same step
    // although they stand at z 5 and z 9.
    starter.movingElements = {&first, &second};
    level->isStarted = true;
    frames(10);
    EXPECT_FALSE(first.started);
    EXPECT_FLOAT_EQ(first.transform().localPosition().z, 5.0f);
    ground->transform().setPosition({0, 0, 29.9f});
    engine.step(1.0f / 60.0f);
    EXPECT_TRUE(first.started);
    EXPECT_TRUE(second.started);
    seconds(1.0f);
    // From z = 5, one second at 5 units a second ends at 0. The tolerance of 0.1 covers one extra
    // frame of travel, 5 / 60 = 0.083.
    EXPECT_NEAR(first.transform().localPosition().z, 0.0f, 0.1f) << "5 units a second towards the rider";
    level->isGameOver = true;
    // Read after the game-over flag is set and before any further step, so even one more frame of
    // movement would show.
    const float stopped = first.transform().localPosition().z;
    frames(10);
    EXPECT_FLOAT_EQ(first.transform().localPosition().z, stopped);
}

TEST_F(ObstacleTest, AMovingElementCarriesItsCoinsAndDropsThemWhenSwitchedOff) {
    MovingElement& element = obstacle<MovingElement>({}, false);
    element.hasCoins = true;
    // The helper has already put the element on the ground piece. Taking it off first makes the
    // activation happen with no parent, in the order the generator uses.
    element.gameObject().setParent(nullptr);
    element.gameObject().setActive(true);
    element.gameObject().setParent(ground, false);
    element.transform().setLocalPosition({2, 0.1f, 8});
    ASSERT_NE(element.itemHolder, nullptr);
    ASSERT_EQ(element.itemHolder->childCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const glm::vec3 offset = element.itemHolder->child(i)->transform().position() - element.transform().position();
        EXPECT_NEAR(offset.y, 3.67f, 1e-4f);
        // The three coins stand one unit apart, at 1.42, 2.42 and 3.42 from the element along z.
        EXPECT_NEAR(offset.z, 1.42f + static_cast<float>(i), 1e-4f);
    }
    EXPECT_TRUE(generator->obstaclesInChunks[ground].empty()) << "carried coins are listed with no piece";
    // A copy of the list is needed, because switching the element off empties the holder and the
    // coins still have to be checked afterwards.
    std::vector<engine::GameObject*> coins = element.itemHolder->children();
    element.started = true;
    level->isStarted = true;
    seconds(0.5f);
    // After half a second of movement the first coin keeps its offset, so it travels with the
    // element.
    EXPECT_NEAR(coins[0]->transform().position().z - element.transform().position().z, 1.42f, 1e-4f);
    element.gameObject().setActive(false);
    EXPECT_EQ(element.itemHolder->childCount(), 0u);
    for (auto* coin : coins) {
        EXPECT_FALSE(coin->activeSelf());
        EXPECT_EQ(coin->parent(), nullptr);
    }
}

TEST_F(ObstacleTest, RollingStonesAndSideStones) {
    // The two stones stand on either side of the start distance: the one at 41 must stay still
    // while the one at 39 already rolls.
    RollingStoneObstacle& far = obstacle<RollingStoneObstacle>({0, 0.1f, 41});
    RollingStoneObstacle& near = obstacle<RollingStoneObstacle>({0, 0.1f, 39});
    ObstacleMoveHorizontal& side = obstacle<ObstacleMoveHorizontal>({0, 0.1f, 80});
    level->isStarted = true;
    frames(2);
    EXPECT_FLOAT_EQ(far.transform().position().z, 41.0f);
    EXPECT_LT(near.transform().position().z, 39.0f);
    float lowest = 0.0f, highest = 0.0f;
    for (int i = 0; i < 240; ++i) {
        engine.step(1.0f / 60.0f);
        lowest = std::min(lowest, side.transform().position().x);
        highest = std::max(highest, side.transform().position().x);
    }
    EXPECT_GT(highest, 2.0f);
    // The stone can overshoot its turning point at 2 by up to one frame of travel, 15 / 60 = 0.25,
    // so the limit is 2.25 plus a little for rounding. The same holds on the left side.
    EXPECT_LT(highest, 2.0f + 15.0f / 60.0f + 1e-3f);
    EXPECT_LT(lowest, -2.0f);
    EXPECT_GT(lowest, -2.0f - 15.0f / 60.0f - 1e-3f);
}

TEST_F(ObstacleTest, AnUpDownBarStaysOrSwitchesEachHalfTheTime) {
    int startedLow = 0, switched = 0;
    // With 200 placements, about 100 are expected for each outcome, and the allowed deviation of
    // 200 / 5 = 40 accepts totals from 60 to 140.
    const int placements = 200;
    for (int i = 0; i < placements; ++i) {
        UpDownAnimatedObstacle& bar = obstacle<UpDownAnimatedObstacle>({0, 0.1f, 30});
        const float start = bar.UpDown->transform().localPosition().y;
        EXPECT_TRUE(start == UpDownAnimatedObstacle::lowHeight || start == UpDownAnimatedObstacle::highHeight);
        // Adds one for each bar whose shouldBeClosed flag is set. This is read before the rider
        // comes near, so it tells the starting choice and not the later switch.
        startedLow += bar.shouldBeClosed;
        frames(2);
        EXPECT_EQ(bar.UpDown->transform().localPosition().y, start) << "waits while the rider is 20 or more away";
        bar.transform().setLocalPosition({0, 0.1f, 10});
        // Long enough for a switching bar to finish, so the height read next is a final one and
        // not a point on the way.
        seconds(0.35f);
        const float end = bar.UpDown->transform().localPosition().y;
        if (end != start) {
            ++switched;
            EXPECT_FLOAT_EQ(end, bar.targetPositionY);
        }
        // Each bar is removed before the next is placed, so that 200 of them do not pile up in the
        // scene.
        engine.scene().destroy(bar.gameObject());
    }
    EXPECT_NEAR(startedLow, placements / 2, placements / 5);
    EXPECT_NEAR(switched, placements / 2, placements / 5);
}

TEST_F(ObstacleTest, ADroppingObjectIsHiddenUntilTheRiderNearsThenFalls) {
    auto& root = engine.scene().createObject("Drop", nullptr, false);
    auto& drop = root.addComponent<DropDownObstacle>();
    auto& container = engine.scene().createObject("FallContainer", &root);
    // The container falls inside the root, so the root keeps its slot on the ground piece while
    // the height of the look changes.
    drop.fallContainer = &container.transform();
    for (int id = 0; id < 2; ++id) drop.skins.push_back({id, &engine.scene().createObject("Look", &container, false)});
    drop.setSkin(1);
    root.setActive(true);
    root.setParent(ground, false);
    root.transform().setLocalPosition({0, 0.1f, 30});
    frames(3);
    EXPECT_FALSE(drop.element->activeSelf());
    // The container already waits at its drop height of 3.5 while the look is hidden, and half a
    // second after it appears it has come down to 0.
    EXPECT_FLOAT_EQ(container.transform().localPosition().y, 3.5f);
    root.transform().setLocalPosition({0, 0.1f, 20});
    engine.step(1.0f / 60.0f);
    EXPECT_TRUE(drop.element->activeSelf());
    seconds(0.5f);
    EXPECT_NEAR(container.transform().localPosition().y, 0.0f, 1e-4f);
}

TEST_F(ObstacleTest, AWagonShowsExactlyOneVisualAndItsCoinRow) {
    RandomWagon& wagon = obstacle<RandomWagon>({0, 0.1f, 10});
    for (int i = 0; i < 20; ++i) {
        wagon.setSkin(i % 2);
        // Counts the active visuals after each skin change. One that stayed on from the previous
        // skin would make the count 2.
        const auto shown = std::count_if(wagon.currentVisuals.begin(), wagon.currentVisuals.end(),
                                         [](engine::GameObject* v) { return v->activeSelf(); });
        EXPECT_EQ(shown, 1);
    }
    frames(3);
    // Still three coins after twenty skin changes, so a change of skin does not lay another row.
    EXPECT_EQ(generator->activeCoins.size(), 3u);
}

TEST_F(ObstacleTest, CrossingFishLeapToOppositeSides) {
    for (bool leftRight : {true, false}) {
        AnimatedFishObstacle13& fish = obstacle<AnimatedFishObstacle13>({0, 0.1f, 30}, false);
        // The side has to be set before activation, which is why the fish is built switched off.
        fish.isLeftRight = leftRight;
        fish.gameObject().setActive(true);
        fish.transform().setLocalPosition({0, 0.1f, 10});
        seconds(2.6f);
        // Both kinds end their leap at the same z, and the sign of y tells the sides apart: 4 with
        // isLeftRight and -4 without.
        EXPECT_NEAR(fish.UpDown->localPosition().y, leftRight ? 4.0f : -4.0f, 1e-3f);
        EXPECT_NEAR(fish.UpDown->localPosition().z, -1.63f, 1e-3f);
    }
}

TEST_F(ObstacleTest, AFireThatDoesNotFireKeepsItsMarker) {
    int fired = 0;
    for (int i = 0; i < 60; ++i) {
        // Built switched off because the fire and the marker are assigned by hand and must be
        // there when the obstacle is activated.
        FireObstacle& fire = obstacle<FireObstacle>({0, 0.1f, 30}, false);
        fire.particleSystemToShow = &engine.scene().createObject("Fire", &fire.gameObject());
        fire.questObstacle = &engine.scene().createObject("Marker", &fire.gameObject());
        fire.gameObject().setActive(true);
        frames(2);
        EXPECT_FALSE(fire.particleSystemToShow->activeSelf());
        EXPECT_TRUE(fire.questObstacle->activeSelf());
        fire.transform().setLocalPosition({0, 0.1f, 5});
        engine.step(1.0f / 60.0f);
        // Once the rider is near, exactly one of the two is showing: the fire if it went off,
        // otherwise the marker.
        EXPECT_NE(fire.particleSystemToShow->activeSelf(), fire.questObstacle->activeSelf());
        fired += fire.particleSystemToShow->activeSelf();
        engine.scene().destroy(fire.gameObject());
    }
    // Of 60 fires, anything from 11 to 49 passes, which rules out a fire that always or never goes
    // off without relying on a certain seed.
    EXPECT_GT(fired, 10);
    EXPECT_LT(fired, 50);
}

TEST_F(ObstacleTest, DoorsBlockOnlyWhileShutAndTheMarkerShowsOpenDoors) {
    int open = 0;
    for (int i = 0; i < 60; ++i) {
        auto& root = engine.scene().createObject("Door", nullptr, false);
        auto& volume = root.addComponent<engine::TriggerVolume>();
        auto& door = root.addComponent<ObstacleDoubleDoor>();
        door.questObstacle = &engine.scene().createObject("Marker", &root);
        for (int id = 0; id < 2; ++id) {
            auto& look = engine.scene().createObject("Look", &root, false);
            engine.scene().createObject("Left", &look);
            engine.scene().createObject("Right", &look);
            door.skins.push_back({id, &look});
        }
        door.setSkin(0);
        root.setActive(true);
        root.setParent(ground, false);
        root.transform().setLocalPosition({0, 0.1f, 30});
        // Gives the doors time to finish turning, so that the angle below is a resting one: 0 when
        // shut and -90 when open.
        seconds(0.6f);
        EXPECT_EQ(volume.enabled(), door.isClosed);
        EXPECT_EQ(door.questObstacle->activeSelf(), !door.isClosed);
        EXPECT_NEAR(door.left->localEulerAngles().y, door.isClosed ? 0.0f : -90.0f, 0.1f);
        root.transform().setLocalPosition({0, 0.1f, 10});
        // Just one step after the move, the volume has to agree with isClosed, whichever state the
        // doors are in.
        engine.step(1.0f / 60.0f);
        EXPECT_EQ(volume.enabled(), door.isClosed) << "the volume follows the doors at once";
        open += !door.isClosed;
        engine.scene().destroy(root);
    }
    // From 16 to 44 open doors out of 60 are accepted, around an even chance.
    EXPECT_GT(open, 15);
    EXPECT_LT(open, 45);
}

TEST_F(ObstacleTest, AThrownStackFliesOnceAndRestsAgainAfterReuse) {
    auto& root = engine.scene().createObject("Stack", nullptr, false);
    root.setParent(ground, false);
    auto& hit = engine.scene().createObject("Jar", &root);
    // The volume and the throwing component sit together on the jar, while the props are separate
    // children that the component reaches through its `objects` list.
    hit.addComponent<engine::TriggerVolume>(glm::vec3(0, 0.5f, 0), glm::vec3(1.8f, 1.0f, 0.6f));
    auto& stack = hit.addComponent<ThrowMultipleObstaclesOnCollision>();
    for (float x : {-0.5f, 0.5f}) {
        auto& prop = engine.scene().createObject("Prop", &root);
        prop.transform().setLocalPosition({x, 0.3f, 0});
        // The props begin at rest, with their volumes off and no gravity. The throw turns both on,
        // and reuse has to turn them off again.
        prop.addComponent<engine::TriggerVolume>(glm::vec3(0), glm::vec3(0.5f)).setEnabled(false);
        auto& body = prop.addComponent<engine::Body>();
        body.useGravity = false;
        stack.objects.push_back(&body);
    }
    root.transform().setLocalPosition({0, 0.1f, 0});
    root.setActive(true);
    engine.step(1.0f / 60.0f);
    engine::Body& first = *stack.objects[0];
    EXPECT_FALSE(stack.myCollider->enabled()) << "the rider at the origin touched it";
    EXPECT_TRUE(first.useGravity);
    EXPECT_TRUE(first.gameObject().getComponent<engine::TriggerVolume>()->enabled());
    const glm::vec3 velocity = first.velocity;
    EXPECT_GT(velocity.y, 0.0f);
    EXPECT_GT(velocity.z, 0.0f);
    // The rider leaves and comes back, which gives a fresh touch that a spent stack must ignore.
    rider->transform().setPosition({0, 0, 5});
    engine.step(1.0f / 60.0f);
    rider->transform().setPosition({0, 0, 0});
    engine.step(1.0f / 60.0f);
    // The limit of 1 leaves room for gravity over two steps, about 0.33 at 9.81 units per second
    // squared, but not for a second throw.
    EXPECT_LT(glm::length(first.velocity - velocity), 1.0f) << "a second touch throws nothing more";
    root.setActive(false);
    // The rider is moved away before the stack comes back, so that it is seen at rest and not
    // touched again at once.
    rider->transform().setPosition({0, 0, 50});
    root.setActive(true);
    EXPECT_TRUE(stack.myCollider->enabled());
    for (std::size_t i = 0; i < stack.objects.size(); ++i) {
        engine::Body& body = *stack.objects[i];
        // The props must return to the places they were built at, half a unit to the left and
        // right.
        EXPECT_EQ(body.transform().localPosition(), glm::vec3(i == 0 ? -0.5f : 0.5f, 0.3f, 0));
        EXPECT_EQ(body.velocity, glm::vec3(0.0f));
        EXPECT_FALSE(body.useGravity);
        EXPECT_FALSE(body.gameObject().getComponent<engine::TriggerVolume>()->enabled());
    }
}

}  // namespace
