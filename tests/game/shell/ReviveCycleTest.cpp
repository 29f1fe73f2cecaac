// Whole cycles through the headless runner: an input script starts the run, kills the rider,
// presses the screen's buttons by name and restarts; the state dump shows each step. The video
// is the engine's desktop service, playing on real time.
#include "tests/game/shell/GameOverFixture.hpp"

#include "engine/core/HeadlessRunner.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/shell/ads/MyTapdaqManager.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <string>

using game::MyUtilities;

namespace {

// At 60 frames a second with a dump every 3 frames there are 20 snapshots a second, 0.05 s apart.
// Times passed to at() are best chosen on that grid.
constexpr int perSecond = 60;
constexpr int dumpEvery = 3;

// Members are destroyed in reverse order, so the engine goes before the profile it runs on. The
// parsed dump stays here because at() hands out references into it, which another play() would
// invalidate.
struct Cycle {
    gameovertest::TestProfile profile;
    engine::Engine engine;
    nlohmann::json series;

    // Plays the script for that many seconds, with a snapshot every few frames.
    bool play(const std::string& script, double seconds) {
        gameovertest::registerGameScene(engine, gameovertest::gameData());
        const auto inputs = profile.directory.path() / "cycle.txt";
        const auto dump = profile.directory.path() / "state.json";
        // The temporary stream closes at the end of this statement, so the script is completely
        // written before the runner opens it.
        std::ofstream(inputs) << script;
        engine::RunnerOptions options;
        options.frames = static_cast<std::uint64_t>(seconds * perSecond);
        options.deltaTime = 1.0 / perSecond;
        options.inputsPath = inputs.string();
        options.dumpPath = dump.string();
        options.dumpEvery = dumpEvery;
        engine::HeadlessRunner runner(engine, options);
        std::string error;
        if (!runner.run(error)) {
            // ADD_FAILURE is used because gtest's fatal assertions cannot stand in a function that
            // returns a value. The false result lets the caller's ASSERT_TRUE end the test before
            // it reads an empty series.
            ADD_FAILURE() << error;
            return false;
        }
        series = nlohmann::json::parse(std::ifstream(dump));
        return true;
    }

    // The snapshot taken at that time (to the nearest dump).
    const nlohmann::json& at(double seconds) const {
        // The first snapshot follows frame 3, so 0.05 s is index 0 and 1.9 s is 38 - 1 = 37.
        // Rounding absorbs floating-point error in the product. A time under 0.025 s would round
        // to 0 and wrap to a huge index, for which series.at throws.
        const auto index = static_cast<std::size_t>(std::lround(seconds * perSecond / dumpEvery)) - 1;
        return series.at(index);
    }
    std::string screen(double seconds) const {
        const auto& s = at(seconds);
        // A snapshot without a gameOverScreen entry counts as hidden, which covers the time before
        // the first death and after the restart.
        return s.contains("gameOverScreen") ? s["gameOverScreen"]["state"].get<std::string>() : "Hidden";
    }
    // Unlike screen(), this has no fallback, so the snapshot must contain a gameOverScreen entry.
    float countdown(double seconds) const { return at(seconds)["gameOverScreen"]["countdown"].get<float>(); }
};

}  // namespace

TEST(ReviveCycle, DeathsRevivesForLanternsAndAVideoTheShortagePanelTheSummaryAndARestart) {
    Cycle c;
    MyUtilities::setFanous(5);
    ASSERT_TRUE(c.play(R"(# start, then die with a revive's worth of lanterns once the video is ready (1.5 s)
0.1 key start
2.0 key down
2.4 button ReviveForFanousButton
# the second death, with no lanterns left
3.0 key down
3.3 button ReviveForFanousButton
3.6 button CloseShortageButton
4.0 button ReviveForAdButton
# the video plays 5 s of real time; the third death finds it used
9.5 key down
10.0 button ReviveForAdButton
# the offer runs out 6 s after the death; "Play again" starts the next run at once
16.0 button RestartButton
)",
                       17.5));

    EXPECT_EQ(c.screen(1.9), "Hidden");
    EXPECT_EQ(c.screen(2.3), "Offer");
    EXPECT_TRUE(c.at(2.3)["run"]["isDead"].get<bool>());
    EXPECT_TRUE(c.at(2.3)["gameOverScreen"]["adButton"].get<bool>());
    EXPECT_EQ(c.screen(2.6), "Hidden");
    EXPECT_FALSE(c.at(2.6)["scroller"]["gameOver"].get<bool>());
    EXPECT_EQ(c.at(2.6)["gameOverScreen"]["fanousRevives"], 1);

    EXPECT_EQ(c.screen(3.2), "Offer");
    EXPECT_EQ(c.screen(3.4), "Shortage");
    EXPECT_FLOAT_EQ(c.countdown(3.4), c.countdown(3.55)) << "stopped behind the shortage panel";
    EXPECT_EQ(c.screen(3.8), "Offer");

    EXPECT_TRUE(c.at(6.0)["ads"]["showing"].get<bool>());
    EXPECT_TRUE(c.at(6.0)["scroller"]["gameOver"].get<bool>());
    EXPECT_FLOAT_EQ(c.countdown(4.5), c.countdown(8.5)) << "frozen while the video plays";
    EXPECT_EQ(c.screen(9.25), "Hidden");
    EXPECT_TRUE(c.at(9.25)["gameOverScreen"]["videoRevive"].get<bool>());
    EXPECT_FALSE(c.at(9.25)["ads"]["showing"].get<bool>());

    EXPECT_EQ(c.screen(9.75), "Offer");
    EXPECT_FALSE(c.at(9.75)["gameOverScreen"]["adButton"].get<bool>());
    EXPECT_TRUE(c.at(9.75)["gameOverScreen"]["fanousButton"].get<bool>());
    EXPECT_FALSE(c.at(10.25)["ads"]["showing"].get<bool>()) << "the switched-off button played nothing";
    EXPECT_EQ(c.screen(15.25), "Offer");
    EXPECT_EQ(c.screen(15.75), "Result");

    const auto& restarted = c.at(17.5);
    EXPECT_FALSE(restarted.contains("gameOverScreen")) << "a fresh screen, hidden";
    EXPECT_TRUE(c.at(16.1)["scroller"]["started"].get<bool>()) << "no tap on the start area";
    EXPECT_TRUE(restarted["scroller"]["started"].get<bool>());
    EXPECT_FALSE(restarted["scroller"]["gameOver"].get<bool>());
    EXPECT_FALSE(restarted["run"]["isDead"].get<bool>());
    EXPECT_TRUE(restarted["ads"]["ready"].get<bool>());
    ASSERT_NE(game::GameManager::Instance, nullptr);
    EXPECT_EQ(game::GameManager::Instance->reviveCounter, 0);
    EXPECT_FALSE(game::GameManager::Instance->revivedForAd);
    EXPECT_EQ(MyUtilities::getFanous(), 0);
    EXPECT_EQ(MyUtilities::getPlayedGames(), 3);
}
