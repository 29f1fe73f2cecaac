// The generator on real pieces: the empty first piece, the coin-line pattern, replacements of
// a line, moving elements, runs, and faulty lanes played without a fault.
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/items/GroundObstacleMovingInit.hpp"
#include "game/items/MovingElement.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/run/ObjectPooler.hpp"
#include "game/run/ObstacleManager.hpp"
#include "tests/game/run/RunFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace game;
using runtest::lane;
using runtest::repeated;

namespace {

// Feeds hand-written lanes to the generator and reads the result back as tag, lane and slot, so
// expectations use the same slot numbers as the lane text. Generate builds a run, whose start
// pieces use up the empty first piece, then fills one extra piece during construction. Tests that
// need flags, timers or a skin in place beforehand build the RunScene themselves and call
// generateFromVariant afterwards. The list kept for each piece in obstaclesInChunks is what all
// the checks read.
struct Placed {
    std::string tag;
    int lane;
    int slot;
};

// A fresh piece filled from one variant, after the first (empty) piece of the run.
struct Generate {
    runtest::RunScene run;
    engine::GameObject* piece = nullptr;
    explicit Generate(Lanes variant, int coinChance = 0, int skillChance = 0)
        : run(runtest::oneLevel({{World::Desert, Lanes{{lane(), lane(), lane()}}}})) {
        // The chances are set on the generator after the start pieces exist, so they affect only
        // the test piece. In these tests 0 means never and 10 means every time.
        run.generator->chancesOfGettingCoins = static_cast<float>(coinChance);
        run.generator->skillChancesPerCoinLine = static_cast<float>(skillChance);
        piece = &run.engine.scene().createObject("TestPiece");
        // Gives moving elements a place to register on this piece.
        piece->addComponent<GroundObstacleMovingInit>();
        run.generator->generateFromVariant(*piece, variant);
    }
    std::vector<Placed> placed() const {
        std::vector<Placed> out;
        // at() throws when the piece has no entry, so an empty result also shows that the
        // generator listed the piece.
        for (auto* o : run.generator->obstaclesInChunks.at(piece)) {
            const glm::vec3 p = o->transform().localPosition();
            // Turns positions back into lane text: x of -2, 0 and 2 becomes lane 0, 1 and 2, and z
            // of 2 becomes slot 22. Rounding absorbs small float errors.
            out.push_back({o->tag(), static_cast<int>(std::lround(p.x / 2.0f)) + 1, static_cast<int>(std::lround(p.z + 20.0f))});
        }
        return out;
    }
    std::vector<int> slotsOf(const std::string& tag, int laneIndex) const {
        std::vector<int> out;
        for (const auto& p : placed())
            if (p.tag == tag && p.lane == laneIndex) out.push_back(p.slot);
        return out;
    }
};

Lanes three(std::string a, std::string b = lane(), std::string c = lane()) { return Lanes{{std::move(a), std::move(b), std::move(c)}}; }

TEST(ObstacleManager, TheFirstPieceOfARunIsEmptyAndTheSecondIsFilled) {
    auto data = runtest::oneLevel({{World::Desert, three(lane({{30, "0"}}), lane({{31, "1"}}), lane({{32, "2"}}))}});
    data->levels[0]->chancesOfGettingCoins = 10;
    runtest::RunScene run(data);
    const auto& pieces = run.level->groundPlanes;
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_TRUE(run.generator->obstaclesInChunks[pieces[0]].empty());
    EXPECT_EQ(run.generator->obstaclesInChunks[pieces[1]].size() - 0u, run.generator->obstaclesInChunks[pieces[2]].size());
    std::size_t obstacles = 0;
    // A search from position 0 backwards can match only at the start, so this is a prefix test
    // that leaves out coins. Each match adds 1.
    for (auto* o : run.generator->obstaclesInChunks[pieces[1]]) obstacles += o->tag().rfind("Obs", 0) == 0;
    EXPECT_EQ(obstacles, 3u);
    EXPECT_FALSE(run.level->firstGround);
}

TEST(ObstacleManager, AnEmptyPieceGetsTheCoinLinePattern) {
    Generate g(three(lane(), lane(), lane()), 10);
    // A line is four coins, two slots apart.
    EXPECT_EQ(g.slotsOf("Coin", 0), (std::vector<int>{22, 24, 26, 28}));
    EXPECT_EQ(g.slotsOf("Coin", 1), (std::vector<int>{36, 38, 40, 42}));
    EXPECT_TRUE(g.slotsOf("Coin", 2).empty()) << "the gap of lane 1's line runs on into lane 2";
    std::vector<float> turns;
    // Only lane 0 lies at x = -2, so the x test keeps the four coins of the first line. The angle
    // comes in radians and is converted for the check below.
    for (auto* o : g.run.generator->obstaclesInChunks.at(g.piece))
        if (g.slotsOf("Coin", 0).size() && o->transform().localPosition().x < -1.0f)
            turns.push_back(glm::degrees(glm::angle(o->transform().localRotation())));
    ASSERT_EQ(turns.size(), 4u);
    EXPECT_NEAR(turns[3], 60.0f, 0.01f);
}

TEST(ObstacleManager, NoCoinChanceNoCoinsAndAFullSkillChanceReplacesEveryLine) {
    Generate none(three(lane(), lane(), lane()), 0);
    EXPECT_TRUE(none.placed().empty());
    // Every line becomes a pick-up; the power-up runtime offers none yet, so nothing is laid.
    Generate skills(three(lane(), lane(), lane()), 10, 10);
    EXPECT_TRUE(skills.placed().empty());
}

TEST(ObstacleManager, ADueLanternTakesTheFirstLineAndTheEventCollectableWaits) {
    runtest::RunScene run(runtest::oneLevel({{World::Desert, three(lane())}}));
    run.manager->shouldGenerateFanous = true;
    run.manager->shouldGenerateEventCollectable = true;
    // A timer at zero together with the flag makes the lantern due at once.
    run.manager->fanousTimer = 0.0f;
    run.generator->chancesOfGettingCoins = 10;
    auto& piece = run.engine.scene().createObject("P");
    run.generator->generateFromVariant(piece, three(lane(), lane(), lane()));
    const auto& items = run.generator->obstaclesInChunks[&piece];
    ASSERT_EQ(items.size(), 6u) << "lantern, event collectable, then a line of four coins";
    EXPECT_EQ(items[0]->tag(), "Fanous");
    // Slot 22 is where the first coin line would have begun, which shows that the lantern took its
    // place.
    EXPECT_EQ(items[0]->transform().localPosition().z, 22.0f - 20.0f);
    EXPECT_EQ(items[1]->tag(), "EventCollectable");
    EXPECT_FALSE(run.manager->shouldGenerateFanous);
    // The timer restarts when the lantern is laid, so the next one has to wait a full interval.
    EXPECT_EQ(run.manager->fanousTimer, run.data->FanousGenerationTimeInterval);
    EXPECT_FALSE(run.manager->shouldGenerateEventCollectable);
}

TEST(ObstacleManager, MovingElementsAreRegisteredWithTheirPiece) {
    Generate g(three(lane({{30, "6*"}, {36, "6"}}), lane({{30, "28*"}}), lane({{30, "28"}})));
    auto* starter = g.piece->getComponent<GroundObstacleMovingInit>();
    // Elements register lane by lane and from near to far: 6* and 6 from lane 0, then 28* from
    // lane 1 and 28 from lane 2. The indexes below rely on this.
    ASSERT_EQ(starter->movingElements.size(), 4u);
    EXPECT_TRUE(starter->movingElements[0]->hasCoins);
    EXPECT_FALSE(starter->movingElements[1]->hasCoins);
    EXPECT_TRUE(starter->movingElements[2]->hasCoins);
    EXPECT_FALSE(starter->movingElements[3]->hasCoins);
    // The star only asks for coins and is not part of the tag, so 6* and 6 use the same kind of
    // object.
    EXPECT_EQ(starter->movingElements[0]->gameObject().tag(), "Obs6");
    EXPECT_EQ(starter->movingElements[2]->gameObject().tag(), "Obs28");
    // Generating only registers the elements; it must not set them moving.
    for (auto* e : starter->movingElements) EXPECT_FALSE(e->started);
}

TEST(ObstacleManager, RunsPlaceOneObjectPerRunOrPerSixTokens) {
    struct Case {
        std::string lane;
        std::string tag;
        std::vector<int> slots;
    };
    // Eight 5s from slot 20 give objects on 20 and 26, one for each six tokens begun, and thirteen
    // 28s give a third on 32. Tokens 4 and 26 give one for the whole run, and 3 gives one for each
    // token. A 6 right after a 5 belongs to the run of the 5 and is not placed, while a dash
    // between two 4s makes two runs.
    const Case cases[] = {
        {repeated(20, 8, "5"), "Obs5", {20, 26}},
        {repeated(20, 8, "4"), "Obs4", {20}},
        {repeated(20, 2, "3"), "Obs3", {20, 21}},
        {repeated(20, 12, "27"), "Obs27", {20, 26}},
        {repeated(20, 12, "26"), "Obs26", {20}},
        {repeated(20, 13, "28"), "Obs28", {20, 26, 32}},
        {lane({{20, "5"}, {21, "6"}}), "Obs5", {20}},
        {lane({{20, "5"}, {21, "6"}}), "Obs6", {}},
        {lane({{20, "4"}, {21, "-"}, {22, "4"}}), "Obs4", {20, 22}},
    };
    for (const Case& c : cases) EXPECT_EQ(Generate(three(c.lane)).slotsOf(c.tag, 0), c.slots) << c.lane;
}

TEST(ObstacleManager, TheFirstDashAfterAnObstacleOnlyEndsItsRun) {
    // The line would start on slot 22 if the dash after the obstacle counted.
    Generate g(three(lane({{22, "1"}})), 10);
    // The obstacle is on slot 22 and the dash on 23 only closes its run, so the line begins on 24,
    // written as 21 + 3, and goes on in steps of two.
    EXPECT_EQ(g.slotsOf("Coin", 0), (std::vector<int>{21 + 3, 26, 28, 30}));
}

TEST(ObstacleManager, FaultyLanesArePlayedAsFarAsTheyGoAndLogged) {
    // The capture has to exist before Generate, which logs while it is being constructed.
    engine::LogCapture log;
    Generate g(Lanes{{lane({{25, "x"}, {26, "40"}, {27, "2"}}), lane({{25, "1"}})}});
    // The 2 directly follows two faulty tokens with no dash between, so this also shows that a
    // faulty token does not swallow the next one.
    EXPECT_EQ(g.slotsOf("Obs2", 0), (std::vector<int>{27}));
    EXPECT_EQ(g.slotsOf("Obs1", 1), (std::vector<int>{25}));
    EXPECT_TRUE(log.contains("fewer than three lanes"));
    EXPECT_TRUE(log.contains("\"x\" is not an obstacle"));
    EXPECT_TRUE(log.contains("\"40\" is not an obstacle"));
}

TEST(ObstacleManager, ObstaclesTakeTheCurrentSkin) {
    runtest::RunScene run(runtest::oneLevel({{World::Desert, three(lane())}}));
    // Set before the piece is filled, because the obstacle is expected to have its skin as soon as
    // it is laid.
    run.data->currentSkin = WorldSkin::Night;
    auto& piece = run.engine.scene().createObject("P");
    run.generator->generateFromVariant(piece, three(lane({{30, "7"}})));
    auto* obstacle = run.generator->obstaclesInChunks[&piece].at(0)->getComponent<Obstacle>();
    ASSERT_NE(obstacle->getSkinObject(), nullptr);
    EXPECT_EQ(obstacle->getSkinObject()->name(), "Night");
    // Showing the Night skin must also switch off the first one, or both would be visible
    // together.
    EXPECT_FALSE(obstacle->skins[0].skin->activeSelf());
}

}  // namespace
