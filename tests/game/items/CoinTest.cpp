/*
 * Drives coins through the fixture's small scene frame by frame and checks the three ways they are
 * collected: touching the rider, being pulled close to it, and a second magnet touch. Each
 * collection should show in several places at once: the coin goes inactive, the level's coin count
 * rises by the multiplier, the mission advances one step and the coin leaves its ground piece's
 * list. Because the mission and note counters run on within a test, loops compare differences or a
 * final total. Further tests cover the double look, the spin, the flash and the row of coins on a
 * ramp.
 */
#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "game/items/Coin.hpp"
#include "game/items/CoinCollector.hpp"
#include "game/items/NotesManager.hpp"
#include "game/items/RaampContBoatCoins.hpp"
#include "game/missions/MissionManager.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/run/ObjectPooler.hpp"
#include "game/run/ObstacleManager.hpp"
#include "game/shell/sound/AudioManager.hpp"
#include "tests/game/items/ItemsFixture.hpp"

#include <algorithm>

namespace {

using namespace game;

class CoinTest : public itemtest::ItemsFixture {
protected:
    // The position is local to the ground piece, so it equals the world position only while the
    // ground stands at the origin.
    Coin& coinAt(const glm::vec3& at) { return *place("Coin", at).getComponent<Coin>(); }
    // The scroll: the ground piece slides towards the rider.
    void scroll(float speed, int count) {
        // The ground moves before each step, so the touch check of that frame sees the new place.
        // At speed 6 a frame moves 0.1, and 20 frames move 2 units.
        for (int i = 0; i < count; ++i) {
            ground->transform().translate({0.0f, 0.0f, -speed / 60.0f});
            engine.step(1.0f / 60.0f);
        }
    }
    // A running total that nothing here resets, so callers take a reading first and compare the
    // difference.
    int collectedSteps() const { return missionSteps(static_cast<int>(MissionID::CollectCoins)); }
};

TEST_F(CoinTest, TouchingTheRiderCollectsOnceWithTheCoinMultiplier) {
    for (int multiplier : {1, 2}) {
        level->coins = 0;
        level->coinMultiplier = multiplier;
        const int stepsBefore = collectedSteps();
        Coin& coin = coinAt({0.0f, 0.5f, 1.0f});
        // The previous pass left the ground at z -2. Back at the origin, the coin starts at z 1
        // and the scroll carries it to -1, through the rider.
        ground->transform().setPosition({0.0f, 0.0f, 0.0f});
        scroll(6.0f, 20);
        EXPECT_FALSE(coin.gameObject().activeSelf());
        EXPECT_EQ(level->coins, multiplier);
        EXPECT_EQ(collectedSteps() - stepsBefore, 1) << "one mission step per coin object, also when it counts twice";
        const auto& listed = generator->obstaclesInChunks[ground];
        EXPECT_EQ(std::count(listed.begin(), listed.end(), &coin.gameObject()), 0);
    }
    // Counts coin objects, not their worth: two passes give 2, where the multipliers would add up
    // to 3.
    EXPECT_EQ(notes->counts.coinsCollected, 2);
}

TEST_F(CoinTest, ACollectedCoinPlaysTheCoinSound) {
    coinAt({0.0f, 0.5f, 0.0f});
    // The coin already overlaps the rider, so one step collects it, and the sound list has to be
    // read within that same frame.
    engine.step(1.0f / 60.0f);
    EXPECT_EQ(audio->soundsStartedThisFrame(), std::vector<std::string>{"coinEffectClip"});
}

TEST_F(CoinTest, AMagnetisedCoinFollowsTheRiderAndNeverPassesThroughIt) {
    // Pull speeds below and above the track speed: the scroll alone could carry a slow coin
    // past the rider between two frames.
    for (float pull : {4.0f, 12.0f, 60.0f}) {
        level->coins = 0;
        const int stepsBefore = collectedSteps();
        ground->transform().setPosition({0.0f, 0.0f, 0.0f});
        Coin& coin = coinAt({2.0f, 0.5f, 6.0f});
        // Replaces the template's speed of 12 before the pull starts. Per frame the three pulls
        // move 0.07, 0.2 and 1 unit, against 0.33 for the scroll.
        coin.speed = pull;
        auto& magnet = movingVolume("Magnet", {0.0f, 0.5f, 0.0f}, {8.0f, 3.0f, 14.0f});
        engine.step(1.0f / 60.0f);
        ASSERT_TRUE(coin.startedPulling);
        // Switched off after the first touch, since a second magnet touch would collect the coin
        // at once and hide the chase.
        magnet.gameObject().setActive(false);
        int frames = 0;
        // The limit of 600 frames, ten seconds, turns a coin that never arrives into a failed
        // check instead of an endless loop.
        while (coin.gameObject().activeSelf() && frames < 600) {
            scroll(20.0f, 1);
            ++frames;
            if (coin.gameObject().activeSelf()) {
                EXPECT_GT(coin.transform().position().z, rider->transform().position().z - 0.05f) << pull;
            }
        }
        EXPECT_FALSE(coin.gameObject().activeSelf()) << pull;
        // Ten more frames after the collection, to catch a coin that is counted twice.
        scroll(20.0f, 10);
        EXPECT_EQ(level->coins, 1) << pull;
        EXPECT_EQ(collectedSteps() - stepsBefore, 1) << pull;
        engine.scene().destroy(magnet.gameObject());
        engine.step(1.0f / 60.0f);
    }
}

TEST_F(CoinTest, APulledCoinIsCollectedWithinATenthOfTheRider) {
    // Without the rider's volume no touch can collect the coin, which leaves the distance check
    // alone.
    rider->getComponent<engine::TriggerVolume>()->setEnabled(false);
    Coin& coin = coinAt({0.0f, 3.0f, 0.0f});
    coin.speed = 3.0f;
    coin.startedPulling = true;
    while (coin.gameObject().activeSelf()) {
        const float before = glm::length(coin.transform().position() - rider->transform().position());
        engine.step(1.0f / 60.0f);
        if (coin.gameObject().activeSelf()) {
            EXPECT_GE(glm::length(coin.transform().position() - rider->transform().position()), 0.1f);
        } else {
            // At speed 3 a frame covers 0.05, so the coin must have been less than 0.15 away,
            // within rounding, before the frame that collected it.
            EXPECT_LT(before - 3.0f / 60.0f, 0.1f + 1e-4f);
        }
    }
    EXPECT_EQ(level->coins, 1);
}

TEST_F(CoinTest, ASecondMagnetTouchWhilePulledCollectsAtOnce) {
    Coin& coin = coinAt({0.0f, 0.5f, 10.0f});
    // With no speed the coin stays put, so only the second touch can collect it.
    coin.speed = 0.0f;
    auto& magnet = movingVolume("Magnet", {0.0f, 0.5f, 10.0f}, {2.0f, 2.0f, 2.0f});
    engine.step(1.0f / 60.0f);
    EXPECT_TRUE(coin.startedPulling);
    EXPECT_TRUE(coin.gameObject().activeSelf());
    // The frame with the magnet off ends the first touch; switching it on again then counts as a
    // new one.
    magnet.gameObject().setActive(false);
    engine.step(1.0f / 60.0f);
    magnet.gameObject().setActive(true);
    engine.step(1.0f / 60.0f);
    EXPECT_FALSE(coin.gameObject().activeSelf());
    EXPECT_EQ(level->coins, 1);
}

TEST_F(CoinTest, OtherTagsDoNotTouchACoin) {
    Coin& coin = coinAt({0.0f, 0.5f, 10.0f});
    movingVolume("Obstacle", {0.0f, 0.5f, 10.0f}, {2.0f, 2.0f, 2.0f});
    frames(3);
    EXPECT_TRUE(coin.gameObject().activeSelf());
    EXPECT_FALSE(coin.startedPulling);
}

TEST_F(CoinTest, TheDoubleLookFollowsThePowerUp) {
    generator->generateCoin(*ground, 0.0f, 10.0f, 0.0f, 0.5f, false, false, false);
    Coin& lying = *generator->activeCoins.back();
    EXPECT_FALSE(lying.hasDoubleCoin);
    skills->activeDoubleCoin = true;
    generator->setDoubleCoin();
    // Two frames let the coin and its animator take up the new state before it is read.
    frames(2);
    EXPECT_TRUE(lying.hasDoubleCoin);
    EXPECT_TRUE(lying.animator->isInState("Split"));
    EXPECT_TRUE(lying.doubleCoin->child(1)->activeSelf());
    generator->generateCoin(*ground, 2.0f, 10.0f, 0.0f, 0.5f, false, false, false);
    EXPECT_TRUE(generator->activeCoins.back()->hasDoubleCoin) << "a coin placed while it runs starts split";
    skills->activeDoubleCoin = false;
    generator->endDoubleCoin();
    frames(2);
    EXPECT_FALSE(lying.hasDoubleCoin);
    EXPECT_TRUE(lying.animator->isInState("Single"));
    EXPECT_FALSE(lying.doubleCoin->child(1)->activeSelf());
}

TEST_F(CoinTest, InitTurnsAboutTheUpAxisAndClearsThePull) {
    Coin& coin = coinAt({0.0f, 0.5f, 10.0f});
    coin.startedPulling = true;
    coin.init(90.0f);
    EXPECT_FALSE(coin.startedPulling);
    // Forward starts along z, so a turn of 90 degrees about the up axis points it along x.
    const glm::vec3 forward = coin.transform().forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-4f);
}

TEST_F(CoinTest, TheMeshesSpinAt200DegreesASecond) {
    Coin& coin = coinAt({0.0f, 0.5f, 10.0f});
    engine::Transform& mesh = coin.doubleCoin->child(0)->child(0)->transform();
    engine::Transform& second = coin.doubleCoin->child(1)->child(0)->transform();
    // 200 degrees a second is 3.33 a frame at 60 frames a second, and 27 of those make the quarter
    // turn.
    frames(27, 1.0f / 60.0f);  // 90 degrees
    EXPECT_NEAR(mesh.forward().x, 1.0f, 1e-3f);
    EXPECT_NEAR(second.forward().z, 1.0f, 1e-3f) << "the second coin spins only in the double look";
}

TEST_F(CoinTest, TheFlashRestartsFromZeroForEachCoin) {
    auto& flashObject = engine.scene().createObject("Flash", rider, false);
    auto& flash = flashObject.addComponent<CoinCollector>();
    flashObject.setActive(true);
    EXPECT_EQ(flashObject.transform().localScale(), glm::vec3(0.0f));
    flash.init();
    seconds(0.45f);
    EXPECT_NEAR(flashObject.transform().localScale().x, 0.6f, 1e-3f);
    seconds(0.2f);
    // Restarts 0.65 seconds into the first run. The next check comes 0.3 seconds later, when the
    // scale must still be growing towards 0.6, and the flash is over one second after the restart.
    flash.init();
    EXPECT_EQ(flashObject.transform().localScale(), glm::vec3(0.0f));
    seconds(0.3f);
    EXPECT_TRUE(flashObject.activeSelf());
    EXPECT_LT(flashObject.transform().localScale().x, 0.6f);
    seconds(0.7f);
    EXPECT_FALSE(flashObject.activeSelf());
    EXPECT_NEAR(flashObject.transform().localScale().x, 0.0f, 1e-4f);
}

TEST_F(CoinTest, TheRampRowIsPlacedOncePerEnabling) {
    auto& ramp = engine.scene().createObject("Ramp", ground);
    ramp.transform().setLocalPosition({2.0f, 0.1f, 5.0f});
    // Created inactive so that the row component is attached before its first enabling.
    auto& rowObject = engine.scene().createObject("CoinRow", &ramp, false);
    rowObject.addComponent<RaampContBoatCoins>();
    rowObject.setActive(true);
    frames(30);
    ASSERT_EQ(generator->activeCoins.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const Coin& coin = *generator->activeCoins[i];
        // The coins hang on the ground and not on the row, so switching the row off below leaves
        // the first three active and the second enabling brings the count to 6.
        EXPECT_EQ(coin.gameObject().parent(), ground);
        EXPECT_EQ(coin.gameObject().name(), "WagonCoin");
        const glm::vec3 at = coin.transform().position();
        // The ramp stands at (2, 0.1, 5), so the first coin lies 3.67 above it and 1.42 ahead, and
        // the others follow one unit apart.
        EXPECT_NEAR(at.x, 2.0f, 1e-4f);
        EXPECT_NEAR(at.y, 3.77f, 1e-4f);
        EXPECT_NEAR(at.z, 6.42f + static_cast<float>(i), 1e-4f);
    }
    rowObject.setActive(false);
    rowObject.setActive(true);
    frames(5);
    EXPECT_EQ(std::count_if(generator->activeCoins.begin(), generator->activeCoins.end(),
                            [](Coin* c) { return c->gameObject().activeSelf(); }),
              6);
}

TEST_F(CoinTest, ACoinOffAnyListedPieceIsStillCounted) {
    engine::LogCapture log;
    auto& carrier = engine.scene().createObject("Carrier");
    // Taken straight from the pool, because place() would put the coin on the ground piece's list.
    engine::GameObject* coin = pool->GetPooledObjectByTag("Coin");
    coin->setParent(&carrier);
    coin->setActive(true);
    coin->getComponent<Coin>()->earnCoin();
    EXPECT_EQ(level->coins, 1);
    EXPECT_TRUE(log.contains("did not find parent of coin?"));
}

}  // namespace
