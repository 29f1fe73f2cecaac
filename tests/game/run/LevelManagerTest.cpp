// The scroller with its default lengths: placement, recycling, score and ramp, the switch
// tunnel, world cycling, game over and revive.
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/player/Player.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/Chunk.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/run/ObstacleManager.hpp"
#include "game/run/SwitchSkinChunk.hpp"
#include "game/run/Tunnel.hpp"
#include "game/shell/gameover/GameOverCanvasManager.hpp"
#include "tests/game/run/RunFixture.hpp"

#include <gtest/gtest.h>

using namespace game;
using runtest::lane;

namespace {

// Drives a complete run scene and checks the state the scroller leaves behind. Each test builds
// its own RunScene, whose start call has already laid three pieces, then sets public fields and
// either steps frames or calls a method directly. Nothing moves until isStarted is set, so tests
// that need progress set it before stepping. Ground pieces come from a pool, so the same pointer
// can leave the front of groundPlanes and return at the back. Empty lanes keep the checks on
// movement and order; the revive test adds obstacles.
Lanes emptyVariant() { return Lanes{{lane(), lane(), lane()}}; }

std::shared_ptr<GameDataFile> allWorlds() {
    return runtest::oneLevel({{World::Desert, emptyVariant()}, {World::River, emptyVariant()}, {World::Village, emptyVariant()}});
}

TEST(LevelManager, StartPiecesStandAt22_42_62AndThePieceBelowMinus20IsRecycled) {
    runtest::RunScene run(allWorlds());
    ASSERT_EQ(run.level->groundPlanes.size(), 3u);
    EXPECT_FLOAT_EQ(run.level->groundPlanes[0]->transform().position().z, 22.0f);
    EXPECT_FLOAT_EQ(run.level->groundPlanes[1]->transform().position().z, 42.0f);
    EXPECT_FLOAT_EQ(run.level->groundPlanes[2]->transform().position().z, 62.0f);
    run.frames(10);
    EXPECT_FLOAT_EQ(run.level->groundPlanes[0]->transform().position().z, 22.0f) << "nothing moves before the start";
    run.level->isStarted = true;
    // The speed already starts at 3, so a cap of 3 keeps the ramp from changing it and the frame
    // counts below stay valid.
    run.level->maxSpeed = 3.0f;
    engine::GameObject* first = run.level->groundPlanes[0];
    // At 3 units a second the first piece passes -20 after 14 seconds.
    run.frames(60 * 14 - 5);
    // After 835 frames of 3/60 units the piece is at 22 - 41.75 = -19.75, just inside the limit.
    // Ten more frames bring the distance to 42.25, past it.
    EXPECT_EQ(run.level->groundPlanes[0], first);
    run.frames(10);
    EXPECT_NE(run.level->groundPlanes[0], first);
    EXPECT_EQ(run.level->groundPlanes.back(), first) << "the earliest free copy is the one just recycled";
    ASSERT_EQ(run.level->groundPlanes.size(), 3u);
    // The new last piece must follow its neighbour by 20, the spacing of the start pieces, or the
    // ground would show a gap or an overlap.
    EXPECT_NEAR(run.level->groundPlanes[2]->transform().position().z - run.level->groundPlanes[1]->transform().position().z, 20.0f, 1e-3f);
}

TEST(LevelManager, ScoreFollowsSpeedAndMultiplierAndFeedsTheCounters) {
    runtest::RunScene run(allWorlds());
    run.level->isStarted = true;
    run.level->maxSpeed = 3.0f;
    run.level->activateDoubleScore();
    // One second at speed 3 with the doubled multiplier gives 3 * 2 = 6 points.
    run.frames(60);
    EXPECT_NEAR(run.level->scoreCounter, 6.0f, 1e-3f);
    EXPECT_EQ(run.level->score, 5) << "floor of a sum just short of 6 in float";
    // In this setup the first two counters end at a fifth of the score, 6 * 0.2 = 1.2, while the
    // third takes the full 6.
    EXPECT_NEAR(run.data->incrementLevelCounter, 1.2f, 1e-3f);
    EXPECT_NEAR(run.data->switchSkinCounter, 1.2f, 1e-3f);
    EXPECT_NEAR(run.data->currentColorCounter, 6.0f, 1e-3f);
}

TEST(LevelManager, TheRampStopsAtTheCapExactly) {
    runtest::RunScene run(allWorlds());
    run.level->isStarted = true;
    run.level->maxSpeed = 4.5f;
    run.level->incrementSpeedBy = 1.0f;
    // Steps of 1.0 from 3 give 4 and then 5, which is past 4.5. The check holds only if the last
    // step is cut to fit, not added whole or skipped.
    run.level->incrementSpeedEvery = 0.5f;
    run.frames(120);
    EXPECT_FLOAT_EQ(run.level->movementSpeed, 4.5f);
}

TEST(LevelManager, ADueTunnelComesWithTheNextPieceInTheSameCall) {
    runtest::RunScene run(allWorlds());
    // The skin has to be changed before createGround runs, because the tunnel and the piece behind
    // it are both expected to carry the new skin.
    run.data->switchSkin();
    run.level->showSkinTunnel = true;
    run.level->createGround(1);
    // One requested piece adds two entries while a tunnel is due: the tunnel at index 3 and the
    // ordinary piece at index 4, behind the three start pieces.
    ASSERT_EQ(run.level->groundPlanes.size(), 5u);
    auto* tunnel = run.level->groundPlanes[3];
    ASSERT_NE(tunnel->getComponent<SwitchSkinChunk>(), nullptr);
    EXPECT_EQ(tunnel->getComponent<SwitchSkinChunk>()->skinID, static_cast<int>(WorldSkin::Night));
    // Uses find because operator[] would insert an empty list for the tunnel and so change the map
    // being checked.
    const auto listed = run.generator->obstaclesInChunks.find(tunnel);
    EXPECT_TRUE(listed == run.generator->obstaclesInChunks.end() || listed->second.empty()) << "the tunnel is not filled";
    EXPECT_EQ(run.level->groundPlanes[4]->getComponent<Chunk>()->getSkinObject()->name(), "Night");
    EXPECT_FALSE(run.level->showSkinTunnel);
}

TEST(LevelManager, WorldsCycleInOrderForFiveToSevenCreationsCountingCalls) {
    runtest::RunScene run(allWorlds());
    EXPECT_EQ(run.level->availableWorlds, (std::vector<World>{World::Desert, World::River, World::Village}));
    std::vector<World> order;
    std::vector<int> lengths;
    World last = run.level->currentWorldType;
    int length = 1;  // the start call with three pieces counts once
    for (int call = 0; call < 200; ++call) {
        run.level->createGround(1);
        // No frames run here, so the front piece is retired by hand. Making it inactive frees its
        // pooled copy for a later call, and erasing it keeps the list at three.
        run.level->groundPlanes.front()->setActive(false);
        run.level->groundPlanes.erase(run.level->groundPlanes.begin());
        ++length;
        if (run.level->currentWorldType != last) {
            // The call that changes the world is counted for the world that just ended, so the
            // count for the new one restarts at 0 and not at 1.
            order.push_back(last);
            lengths.push_back(length);
            last = run.level->currentWorldType;
            length = 0;
        }
    }
    // With at most 7 calls to a world, 200 calls give at least 28 changes. This floor keeps the
    // loops below from passing on empty lists.
    ASSERT_GE(order.size(), 6u);
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], allWorlds()->levels[0]->laneDefinitions[i % 3].type);
    for (int l : lengths) {
        EXPECT_GE(l, 5);
        EXPECT_LE(l, 7);
    }
}

TEST(LevelManager, DyingRevivingAndDyingAgainBanksEachStretchOnce) {
    runtest::RunScene run(allWorlds());
    run.level->isStarted = true;
    run.level->coins = 5;
    run.level->setGameOver(nullptr);
    EXPECT_TRUE(run.level->isGameOver);
    EXPECT_EQ(run.level->movementSpeed, 0.0f);
    EXPECT_EQ(run.skills->deaths, 1) << "the rider died and ended the power-ups";
    EXPECT_EQ(MyUtilities::getCoins(), 5);
    EXPECT_EQ(MyUtilities::getPlayedGames(), 1);
    EXPECT_EQ(run.manager->gameOverCanvas->shownCoins, 5);
    run.level->revive();
    EXPECT_FALSE(run.level->isGameOver);
    EXPECT_EQ(run.level->movementSpeed, run.level->initialMovementSpeed);
    run.level->coins = 8;
    run.level->setGameOver(nullptr);
    EXPECT_EQ(MyUtilities::getCoins(), 8);
    EXPECT_EQ(MyUtilities::getPlayedGames(), 2);
    EXPECT_EQ(run.manager->gameOverCanvas->shownCoins, 8);
}

TEST(LevelManager, ReviveClearsThePieceUnderTheObstacleByItsNamesAndTags) {
    struct Case {
        const char* name;
        const char* tag;
        int depth;  // how far below the obstacle's root the part that was hit is
    };
    const Case cases[] = {
        {"obstacle-avoid-cart", "Obstacle", 0}, {"UpDownAnim", "Obstacle_UpDown", 2}, {"Coffee PS", "Obstacle_Coffee", 1},
        {"Part", "Obstacle_Trunk2", 1},         {"Dates", "Obstacle_Balah", 2},      {"Hen", "Obstacle_ChickenOne", 1},
        {"Wall", "Obstacle", 0},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh scene because revive empties the piece. Two lanes hold an
        // obstacle, which tells clearing the whole piece from removing only the one that was hit.
        runtest::RunScene run(runtest::oneLevel({{World::Desert, Lanes{{lane({{30, "0"}}), lane({{30, "1"}}), lane()}}}}));
        engine::GameObject* piece = run.level->groundPlanes[1];
        auto& items = run.generator->obstaclesInChunks[piece];
        ASSERT_EQ(items.size(), 2u);
        engine::GameObject* root = items[0];
        engine::GameObject* hit = root;
        // Each pass hangs a new child under the previous one, so depth 2 gives root, Inner, Inner
        // with hit at the bottom. At depth 0 the root itself is renamed and tagged.
        for (int d = 0; d < c.depth; ++d) hit = &run.engine.scene().createObject("Inner", hit);
        hit->setName(c.name);
        hit->setTag(c.tag);
        run.level->setGameOver(hit);
        run.level->revive();
        // items refers to the list inside the generator's map, so it shows the state after revive:
        // both obstacles are gone although only the first was hit.
        EXPECT_TRUE(items.empty()) << c.name;
        EXPECT_FALSE(root->activeSelf()) << c.name;
        EXPECT_EQ(piece->getComponent<Chunk>()->tunnel->shownLook(), -1) << c.name;
        EXPECT_FALSE(run.generator->obstaclesInChunks[run.level->groundPlanes[2]].empty()) << "other pieces keep theirs";
    }
}

TEST(LevelManager, ACollectedCoinLeavesItsPieceListAndStrayCoinsAreLogged) {
    auto data = allWorlds();
    // Has to be set before the scene is built, since the start pieces are filled during
    // construction.
    data->levels[0]->chancesOfGettingCoins = 10;
    runtest::RunScene run(data);
    // Index 1 is used because the first piece of a run stays empty.
    engine::GameObject* piece = run.level->groundPlanes[1];
    auto& items = run.generator->obstaclesInChunks[piece];
    ASSERT_FALSE(items.empty());
    engine::GameObject* coin = items.front();
    const std::size_t before = items.size();
    run.level->resetCoin(*coin);
    EXPECT_EQ(items.size(), before - 1);
    EXPECT_EQ(run.level->coins, 1);
    EXPECT_EQ(run.level->coinsText, "1");
    engine::LogCapture log;
    // The coin has already left the list, so this call finds no entry to take out. The loose coin
    // below belongs to no piece at all and gets a different message.
    run.level->resetCoin(*coin);
    EXPECT_TRUE(log.contains("did not remove coin"));
    auto& loose = run.engine.scene().createObject("LooseCoin");
    run.level->resetCoin(loose);
    EXPECT_TRUE(log.contains("did not find parent of coin?"));
}

}  // namespace
