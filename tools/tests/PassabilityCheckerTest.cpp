// The rider model finds its way through what it should and refuses what it cannot pass; and
// every variant of the game's content passes at its level's top speed.
#include "game/run/GameDataLoader.hpp"
#include "tools/passability/PassabilityChecker.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

// A lane of 45 tokens with the given tokens at their slots.
std::string lane(const std::map<int, std::string>& at) {
    std::string out;
    // Each slot gets a token, "-" where the map has none, so {2, "0"} reads "- - 0 - ...". Keys
    // outside 0 to 44 are dropped silently.
    for (int p = 0; p < 45; ++p) {
        if (p) out += ' ';
        const auto it = at.find(p);
        out += it == at.end() ? "-" : it->second;
    }
    return out;
}

// An empty map gives a fully clear lane.
game::Lanes variant(std::map<int, std::string> a, std::map<int, std::string> b, std::map<int, std::string> c) {
    return game::Lanes{{lane(a), lane(b), lane(c)}};
}

TEST(PassabilityChecker, ReadsWhatEachObstacleAsksOfTheRider) {
    struct Case {
        const char* what;
        game::Lanes lanes;
        bool passable;
    };
    const std::map<int, std::string> wall{{20, "0"}}, low{{20, "1"}}, high{{20, "2"}};
    // At the 20 units per second used below, a lane change needs 0.35 × 20 = 7 clear slots. That
    // is why walls at slot 2 fail although the third lane is open: a rider starting in either of
    // the other two cannot leave in time, and every start lane must pass.
    const Case cases[] = {
        {"empty", variant({}, {}, {}), true},
        {"three walls in a row", variant(wall, wall, wall), false},
        {"three low walls are jumped", variant(low, low, low), true},
        {"three high bars are crouched under", variant(high, high, high), true},
        {"low, high and wall: jump or crouch", variant(low, wall, high), true},
        {"a ramp onto a raised top is ridden",
         variant({{20, "4"}, {21, "4"}, {22, "5"}, {23, "5"}, {24, "5"}, {25, "5"}, {26, "5"}, {27, "5"}}, wall, wall), true},
        {"a raised top without a ramp is a wall", variant({{20, "5"}}, wall, wall), false},
        {"walls right after the start leave no time to change lane", variant({{2, "0"}}, {{2, "0"}}, {}), false},
        {"two lanes shut by a moving cart and a wall", variant({{35, "6*"}}, {{35, "0"}}, {{36, "0"}}), false},
        {"a moving cart leaves the other lanes", variant({{35, "6"}}, {}, {}), true},
        {"a broken token", game::Lanes{{"x", lane({}), lane({})}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tools::PassabilityChecker::checkVariant(c.lanes, 20.0f).empty(), c.passable) << c.what;
}

// All lanes are alike, so changing lane does not help. At 8 units per second a jump spans 6 slots:
// leaving at 16 clears slot 20 and lands at 22, before the bar at 23. At 26 it spans 19.5 slots
// and is high enough until 15.6, so the earliest useful start, 4.4, lands at 23.9, past the bar.
TEST(PassabilityChecker, ALowWallThenAHighBarNeedsTimeBetweenThemThatSpeedTakesAway) {
    const std::map<int, std::string> both{{20, "1"}, {23, "2"}};
    const game::Lanes lanes = variant(both, both, both);
    EXPECT_TRUE(tools::PassabilityChecker::checkVariant(lanes, 8.0f).empty());
    EXPECT_FALSE(tools::PassabilityChecker::checkVariant(lanes, 26.0f).empty());
}

TEST(PassabilityChecker, EveryVariantOfTheContentCanBeRiddenThrough) {
    std::string error;
    const auto data = game::GameDataLoader::loadGame(std::string(PROJECT_SOURCE_DIR) + "/content/game.json", error);
    ASSERT_TRUE(data) << error;
    const auto failures = tools::PassabilityChecker::checkGame(*data);
    // One failure per line, so a single run lists all the variants that cannot be passed.
    for (const auto& line : failures) ADD_FAILURE() << line;
}

}  // namespace
