// First-run hints on the shipped "Game" scene: a player who makes each move when its arrow
// turns bright gets past the first ten obstacles whatever the seed; the moves made are kept in
// the profile, and a profile that has made every move sees no hint again.
#include "tests/game/shell/FollowedRun.hpp"

#include <gtest/gtest.h>

using namespace game;

namespace {

using tests::FollowedRun;

TEST(FirstRunHints, FollowingTheHintsPassesTheFirstTenObstaclesOnEverySeed) {
    std::vector<std::uint64_t> failed;
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        FollowedRun run(seed);
        run.playUntil(10);
        if (run.follower->obstaclesPassed < 10) failed.push_back(seed);
    }
    EXPECT_TRUE(failed.empty()) << failed.size() << " seeds ended before the tenth obstacle, the first " << failed.front();
}

TEST(FirstRunHints, TheMovesMadeAreKeptAndAProfileThatMadeThemAllSeesNoHint) {
    bool found = false;
    for (std::uint64_t seed = 1; seed <= 20 && !found; ++seed) {
        FollowedRun first(seed);
        for (const auto lesson : {FirstRunHints::Lesson::Jump, FirstRunHints::Lesson::Crouch, FirstRunHints::Lesson::Lane})
            EXPECT_FALSE(FirstRunHints::learned(lesson));
        first.playUntil(40);
        // A run whose first obstacles ask for all three moves.
        if (!first.movesHinted.count(HintMove::Jump) || !first.movesHinted.count(HintMove::Crouch) ||
            !(first.movesHinted.count(HintMove::Left) || first.movesHinted.count(HintMove::Right)))
            continue;
        found = true;
        for (const auto lesson : {FirstRunHints::Lesson::Jump, FirstRunHints::Lesson::Crouch, FirstRunHints::Lesson::Lane})
            EXPECT_TRUE(FirstRunHints::learned(lesson));

        // The same profile, a new run: nothing left to teach.
        first.engine.loadScene("Game");
        first.follower = HintFollower::addTo(first.engine);
        first.movesHinted.clear();
        first.playUntil(10, 20.0f);
        EXPECT_FALSE(FirstRunHints::Instance->teaches(FirstRunHints::Lesson::Jump));
        EXPECT_TRUE(first.movesHinted.empty());
        EXPECT_EQ(FirstRunHints::Instance->hintsShown(), 0u);
    }
    EXPECT_TRUE(found) << "no seed of 1 to 20 asks for all three moves in its first 40 obstacles";
    // A profile that has only jumped is still shown how to duck and change lane.
    FollowedRun partly(4);
    partly.preferences.setInt(FirstRunHints::preferenceKeys[0], 1);
    partly.playUntil(40);
    EXPECT_FALSE(partly.movesHinted.count(HintMove::Jump));
    EXPECT_FALSE(FirstRunHints::Instance->teaches(FirstRunHints::Lesson::Jump));
    EXPECT_TRUE(FirstRunHints::Instance->teaches(FirstRunHints::Lesson::Crouch));
    EXPECT_TRUE(FirstRunHints::Instance->teaches(FirstRunHints::Lesson::Lane));
}

}  // namespace
