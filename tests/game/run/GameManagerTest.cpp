// The run controller: lantern and event-collectable timers, level changes, the Day/Night
// switch and its undo in flight, score colours, revives and the game over.
#include "engine/core/GameObject.hpp"
#include "game/backend/ServerComponent.hpp"
#include "tests/support/BackendTestSetup.hpp"
#include "tests/support/CaptureServer.hpp"
#include "game/player/Player.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/run/ObstacleManager.hpp"
#include "game/shell/gameover/GameOverCanvasManager.hpp"
#include "game/shell/menus/MenuMaanager.hpp"
#include "tests/game/run/RunFixture.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace game;
using runtest::lane;

namespace {

Lanes emptyVariant() { return Lanes{{lane(), lane(), lane()}}; }

// One level with two worlds. Chances of 0 and 10 make the lantern roll certain either way, so the
// tests do not depend on random numbers.
std::shared_ptr<GameDataFile> data(int lanternChance, float interval = 2.0f) {
    auto d = runtest::oneLevel({{World::Desert, emptyVariant()}, {World::River, emptyVariant()}});
    d->FanousGenerationTimeInterval = interval;
    d->chanceOfGettingFanous = lanternChance;
    return d;
}

TEST(GameManager, TheLanternTimerRunsOnTheHomeMenuByItsChance) {
    for (int chance : {0, 10}) {
        runtest::RunScene run(data(chance));
        EXPECT_FALSE(run.level->isStarted);
        // Long enough for more than one interval, so with a chance of 0 the timer has run out and
        // been restarted after a failed roll. Without the restart it would stay at zero or below.
        run.frames(60 * 7);
        EXPECT_EQ(run.manager->shouldGenerateFanous, chance == 10) << chance;
        if (chance == 0) {
            EXPECT_GT(run.manager->fanousTimer, 0.0f);
        }
    }
}

TEST(GameManager, ADueLanternBecomesTheFirstLineOfTheRun) {
    auto d = data(10);
    // Coins get a chance of 10 as well, and the lantern must still come first.
    d->levels[0]->chancesOfGettingCoins = 10;
    runtest::RunScene run(d);
    run.frames(60 * 3);
    ASSERT_TRUE(run.manager->shouldGenerateFanous);
    run.manager->startGame();
    // Builds one new chunk after the start. Its plane is the last in groundPlanes and is the key
    // to the items placed on it.
    run.level->createGround(1);
    const auto& items = run.generator->obstaclesInChunks[run.level->groundPlanes.back()];
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front()->tag(), "Fanous");
    // Placing the lantern uses up the pending flag and sets the timer back to the full interval of
    // 2.0.
    EXPECT_FALSE(run.manager->shouldGenerateFanous);
    EXPECT_FLOAT_EQ(run.manager->fanousTimer, 2.0f);
}

TEST(GameManager, ALevelChangeTakesTheNextLevelAndRestartsTheWorldCycle) {
    auto d = data(0);
    // The second level starts with Village, which the first level lacks, so the checks can tell
    // whose world list is in use.
    auto second = std::make_shared<LevelDataFile>();
    second->name = "second";
    second->maximumSpeed = 30.0f;
    second->laneDefinitions.push_back(VariableLanes{World::Village, {emptyVariant()}});
    second->laneDefinitions.push_back(VariableLanes{World::Desert, {emptyVariant()}});
    d->levels.push_back(second);
    d->incrementLevelEvery = 1.0f;
    runtest::RunScene run(d);
    run.level->createGround(1);
    run.level->movementSpeed = 12.0f;
    // The threshold is 1.0, so this single step reaches it exactly.
    run.manager->incrementLevel(1.0f);
    EXPECT_EQ(run.manager->levelDataFile, second.get());
    EXPECT_EQ(run.level->maxSpeed, 30.0f);
    EXPECT_EQ(run.level->currentWorldType, World::Village);
    // The list is replaced, not extended: River from the first level is gone.
    EXPECT_EQ(run.level->availableWorlds, (std::vector<World>{World::Village, World::Desert}));
    EXPECT_EQ(run.level->movementSpeed, 12.0f) << "the speed does not change";
}

TEST(GameManager, TheSkinSwitchIsUndoneInFlightAndOtherwiseAsksForATunnel) {
    auto d = data(0);
    d->switchSkinEvery = 2;
    runtest::RunScene run(d);
    run.player->isFlying = true;
    // A step of 2 reaches switchSkinEvery, so a switch is due. In flight the skin ends up as Day
    // again with no tunnel requested, but the counter still returns to 0, so the next switch needs
    // the full 2 again.
    run.manager->incrementWorldSkinCounter(2.0f);
    EXPECT_EQ(d->currentSkin, WorldSkin::Day);
    EXPECT_FALSE(run.level->showSkinTunnel);
    EXPECT_EQ(d->switchSkinCounter, 0.0f);
    run.player->isFlying = false;
    // A nonzero amountOfFlyPresent holds the switch back just as isFlying does. Only with both
    // cleared does the third try reach Night.
    run.skills->amountOfFlyPresent = 1;
    run.manager->incrementWorldSkinCounter(2.0f);
    EXPECT_EQ(d->currentSkin, WorldSkin::Day);
    run.skills->amountOfFlyPresent = 0;
    run.manager->incrementWorldSkinCounter(2.0f);
    EXPECT_EQ(d->currentSkin, WorldSkin::Night);
    EXPECT_TRUE(run.level->showSkinTunnel);
}

TEST(GameManager, ScoreColoursReachTheMenu) {
    auto d = data(0);
    d->scoreColors = {glm::vec4(1, 0, 0, 1), glm::vec4(0, 1, 0, 1)};
    d->ChangeColorEvery = 10;
    runtest::RunScene run(d);
    // 11 is past the step of 10. The first crossing shows the first colour of the list, not the
    // second.
    run.manager->incrementScoreColor(11.0f);
    EXPECT_EQ(run.menu->scoreColor, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(run.manager->milestoneTriggers, 1);
}

TEST(GameManager, RevivesCostLanternsAtMostThreeTimes) {
    runtest::RunScene run(data(0));
    run.manager->startGame();
    MyUtilities::setFanous(12);
    run.level->setGameOver(nullptr);
    EXPECT_TRUE(run.manager->isDead);
    // Each revive costs 5: 12 becomes 7, then 2. A revive ends the death, so the run has to be
    // lost again before the next one.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(run.manager->canRevive());
        EXPECT_TRUE(run.manager->revive());
        EXPECT_EQ(run.manager->fanousText, std::to_string(12 - 5 * (i + 1)));
        run.level->setGameOver(nullptr);
    }
    EXPECT_FALSE(run.manager->revive()) << "two lanterns left, five needed";
    EXPECT_EQ(MyUtilities::getFanous(), 2);
    // The refused attempt took no lanterns and did not count, so with 5 in hand the third revive
    // still goes through and is the last.
    MyUtilities::setFanous(5);
    EXPECT_TRUE(run.manager->revive());
    EXPECT_FALSE(run.manager->canRevive());
}

TEST(GameManager, GameOverBanksLanternsOnceAndSubmitsBothScores) {
    testsupport::CaptureServer server;
    const testsupport::ScopedServerSettings online(server.baseUrl());
    runtest::RunScene run(data(0));
    // The component must exist before gameOver(), which sends the scores through it.
    game::ServerComponent::ensure(run.engine);
    run.manager->startGame();
    run.manager->fanous = 3;
    run.manager->collectedFanousAllGame = 3;
    MyUtilities::setEventCollectable(0);
    run.manager->eventCollectable = 7;
    // Moves the 3 lanterns of the run into the profile and clears the run's count, while the
    // canvas still shows 3. The cleared count is what keeps the second gameOver() below from
    // adding them again.
    run.manager->gameOver(120, 4);
    EXPECT_EQ(MyUtilities::getFanous(), 3);
    EXPECT_EQ(run.manager->fanous, 0);
    EXPECT_EQ(run.manager->gameOverCanvas->shownFanous, 3);
    const auto scores = [&server] {
        std::vector<testsupport::CapturedRequest> found;
        for (const auto& request : server.requests())
            if (request.path() == "//api/v1/user/score") found.push_back(request);
        return found;
    };
    ASSERT_TRUE(testsupport::pumpUntil(run.engine, [&] { return scores().size() >= 2; }));
    // Extra frames after the second score, so that a third submission would be caught by the exact
    // count.
    run.frames(10);
    const auto submitted = scores();
    ASSERT_EQ(submitted.size(), 2u);
    const auto field = [](const testsupport::CapturedRequest& request, const std::string& name) {
        for (const auto& [key, value] : request.form())
            if (key == name) return value;
        return std::string("(absent)");
    };
    // The two requests may arrive in either order, so they are compared as a multiset of mode and
    // value: 120 is the first argument of gameOver(), 7 the event count.
    std::multiset<std::pair<std::string, std::string>> boards;
    for (const auto& request : submitted) boards.emplace(field(request, "mode"), field(request, "value"));
    EXPECT_EQ(boards, (std::multiset<std::pair<std::string, std::string>>{{"single_player", "120"}, {"ramadan", "7"}}));
    run.manager->gameOver(150, 6);
    EXPECT_EQ(MyUtilities::getFanous(), 3) << "not banked twice";
}

TEST(GameManager, DebugModeKeepsTheLevelAndIgnoresTheGameOver) {
    auto d = data(0);
    // With a threshold of 0 and a second level present, a level change is due at once, so only
    // debug mode can keep the first level.
    d->incrementLevelEvery = 0.0f;
    d->levels.push_back(std::make_shared<LevelDataFile>());
    runtest::RunScene::Options options;
    options.debugMode = true;
    runtest::RunScene run(d, options);
    EXPECT_EQ(run.manager->revivePrice, 0);
    run.manager->incrementLevel(100.0f);
    EXPECT_EQ(run.manager->levelDataFile, d->levels[0].get());
    run.manager->gameOver(10, 1);
    EXPECT_FALSE(run.manager->isDead);
}

}  // namespace
