// The forecast of where obstacles will be when they reach the rider: still ones in their lane,
// ones driving towards the rider sooner, and a wheel rolling side to side checked against the
// real wheels of the shipped "Game" scene as a hint-following player meets them.
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "game/player/Player.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/run/ObstacleManager.hpp"
#include "game/scenes/ObstacleCatalogue.hpp"
#include "game/shell/hints/LaneForecast.hpp"
#include "tests/game/shell/FollowedRun.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <unordered_map>

using namespace game;

namespace {

TEST(LaneForecast, TimesAndLanesOfObstaclesThatMoveOnlyTowardsTheRider) {
    struct Case {
        const char* what;
        LaneForecast::Obstacle obstacle;
        float enter, exit;
        std::array<bool, 3> lanes;
    };
    LaneForecast::Obstacle wall;
    wall.x = -2.0f;
    wall.z = 20.35f;
    LaneForecast::Obstacle cart = wall;
    cart.x = 0.0f;
    cart.towardsSpeed = 5.0f;
    LaneForecast::Obstacle stone = wall;
    stone.x = 2.0f;
    stone.z = 60.35f;
    stone.towardsSpeed = 15.0f;
    stone.towardsWithin = 40.0f;
    const LaneForecast::Track steady{10.0f, 10.0f, 0.0f, 1.0f, 0.0f};
    const Case cases[] = {
        // 20 units at 10 a second; the back 1.7 units later.
        {"a wall in the left lane", wall, 2.0f, 2.17f, {true, false, false}},
        {"a cart driving at 5", cart, 20.0f / 15.0f, 21.7f / 15.0f, {false, true, false}},
        // 20.35 units at 10 until it is 40 away, then the rest at 25.
        {"a stone that sets off at 40", stone, 2.035f + 39.65f / 25.0f, 2.035f + 41.35f / 25.0f, {false, false, true}},
    };
    for (const Case& c : cases) {
        const LaneForecast::Pass pass = LaneForecast::pass(c.obstacle, 0.0f, steady);
        EXPECT_NEAR(pass.enter, c.enter, LaneForecast::step) << c.what;
        EXPECT_NEAR(pass.exit, c.exit, LaneForecast::step) << c.what;
        EXPECT_EQ(pass.lanes, c.lanes) << c.what;
    }
    EXPECT_TRUE(std::isinf(LaneForecast::pass(wall, 0.0f, LaneForecast::Track{}).enter)) << "a stopped track brings nothing";
    // From 10 a second, one more every half second: 5 + 5.5 + 6 units in 1.5 s, the last 3.5
    // at 13, so the wall comes in 1.77 s instead of 2.
    const LaneForecast::Track ramping{10.0f, 20.0f, 1.0f, 0.5f, 0.0f};
    EXPECT_NEAR(LaneForecast::pass(wall, 0.0f, ramping).enter, 1.77f, 2 * LaneForecast::step);
}

TEST(LaneForecast, AWheelCoversTheLanesItRollsThroughWhileItPasses) {
    LaneForecast::Obstacle wheel;
    wheel.move = PassMove::OtherLane;
    wheel.x = -2.0f;
    wheel.front = -0.1f;
    wheel.back = 1.7f;
    wheel.sideSpeed = 15.0f;
    // It passes the rider from 0.5 s to 0.75 s. Rolling right from the left lane it has turned
    // at the right edge by then and rolls back through the left half: the right lane is free,
    // though the wheel stands in it a quarter of a second before.
    wheel.z = 5.45f;
    const LaneForecast::Track steady{10.0f, 10.0f, 0.0f, 1.0f, 0.0f};
    const LaneForecast::Pass pass = LaneForecast::pass(wheel, 0.0f, steady);
    EXPECT_EQ(pass.lanes, (std::array<bool, 3>{true, true, false}));
    // Standing beside the rider it covers at least the lane it is in.
    wheel.z = 0.0f;
    wheel.x = 0.0f;
    EXPECT_TRUE(LaneForecast::pass(wheel, 0.0f, steady).lanes[1]);
}

// A wheel's forecast, taken when it is about a second away, holds on every frame that it
// overlaps the rider along the track: it is never in a lane the forecast left free.
TEST(LaneForecast, TheRealWheelsAreWhereTheirForecastSaidWhenTheyReachTheRider) {
    const ObstacleKind* wheelKind = nullptr;
    for (const ObstacleKind& kind : ObstacleCatalogue::kinds())
        if (kind.tag == "Obstacle_Wheel") wheelKind = &kind;
    ASSERT_NE(wheelKind, nullptr);
    std::size_t wheelsMet = 0;
    for (std::uint64_t seed = 1; seed <= 20 && wheelsMet < 8; ++seed) {
        std::set<const engine::GameObject*> checked;
        tests::FollowedRun run(seed);
        std::unordered_map<const engine::GameObject*, std::pair<LaneForecast::Obstacle, LaneForecast::Pass>> forecasts;
        run.playUntil(100000, 150.0f, [&] {
            const GameManager* gm = GameManager::Instance;
            const float riderZ = gm->player->transform().position().z;
            const LevelManager& level = *LevelManager::Instance;
            const LaneForecast::Track track{level.movementSpeed, level.maxSpeed, level.incrementSpeedBy,
                                            level.incrementSpeedEvery, level.currentSpeedTimer};
            for (const auto& [piece, objects] : gm->obstacleManager->obstaclesInChunks)
                for (const engine::GameObject* object : objects) {
                    if (!object->activeInHierarchy() || object->tag() != "Obstacle_Wheel") continue;
                    const LaneForecast::Obstacle now = LaneForecast::describe(*object, *wheelKind);
                    auto it = forecasts.find(object);
                    // Behind the rider: the pool may place it again.
                    if (now.z + now.back < riderZ - 2.0f) {
                        if (it != forecasts.end()) forecasts.erase(it);
                        continue;
                    }
                    if (it == forecasts.end()) {
                        const LaneForecast::Pass pass = LaneForecast::pass(now, riderZ, track);
                        if (pass.enter > 0.8f && pass.enter < 1.2f) forecasts.emplace(object, std::pair{now, pass});
                        continue;
                    }
                    if (now.z + now.front >= riderZ + LaneForecast::riderHalfDepth ||
                        now.z + now.back <= riderZ - LaneForecast::riderHalfDepth)
                        continue;
                    for (int lane = 0; lane < 3; ++lane) {
                        if (std::abs(now.x - LaneForecast::laneX(lane)) >= now.halfWidth + 0.35f) continue;
                        EXPECT_TRUE(it->second.second.lanes[static_cast<std::size_t>(lane)])
                                << "seed " << seed << ": a wheel at x " << now.x << " in lane " << lane
                                << ", which its forecast left free";
                    }
                    checked.insert(object);
                }
        });
        wheelsMet += checked.size();
    }
    EXPECT_GT(wheelsMet, 0u) << "no wheel reached the rider over seeds 1 to 20";
}

}  // namespace
