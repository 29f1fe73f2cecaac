// A player's first minutes through the headless runner, as a bug report would replay them: an
// input script opens every section, skips the day's missions, claims the gift, buys an upgrade
// and plays a run to its summary. Afterwards the profile holds what the panels showed.
#include "engine/core/Engine.hpp"
#include "engine/core/HeadlessRunner.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/scenes/GameScenes.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

using namespace game;

TEST(MenuPlayThrough, EverySectionAnUpgradeSkipsTheGiftAndARunEndInTheProfileAsShown) {
    engine::testing::TemporaryDirectory directory;
    engine::PreferenceStore preferences{directory.path()};
    engine::CredentialStore credentials{directory.path(), engine::CredentialStore::Backend::File};
    MyUtilities::useStores(preferences, credentials);
    MyUtilities::setToday();
    preferences.setString("CurrentMission", "CollectCoins,TakeShield,TakeMagnet");
    MyUtilities::setCoins(2000);

    const std::string script = (directory.path() / "play.txt").string();
    std::ofstream(script) << R"(# every section, then the missions, the gift, an upgrade and a run
0.2 button Missions
0.4 button SkipCollectCoins
0.6 button SkipTakeShield
0.8 button SkipTakeMagnet
1.0 button ClaimGiftButton
1.3 button CloseRewardButton
1.5 button Powerups
1.7 button UpgradeMagnet
1.9 button Store
2.1 button Leaderboard
2.3 button Settings
2.5 key back
2.7 button StartArea
)";
    engine::Engine e;
    registerGameScenes(e);
    engine::RunnerOptions options;
    options.seed = 1;
    options.frames = 60 * 30;
    options.inputsPath = script;
    options.dumpPath = (directory.path() / "dump.json").string();
    options.dumpEvery = 6;
    engine::HeadlessRunner runner(e, options);
    std::string error;
    ASSERT_TRUE(runner.run(error)) << error;
    nlohmann::json series;
    std::ifstream(options.dumpPath) >> series;
    ASSERT_TRUE(series.is_array());

    std::set<std::string> sectionsSeen;
    nlohmann::json reward, upgraded, missionsAfterSkips;
    for (const nlohmann::json& frame : series) {
        sectionsSeen.insert(frame["menu"]["section"].get<std::string>());
        if (frame.contains("missionPanel") && !frame["missionPanel"]["reward"].is_null()) reward = frame["missionPanel"]["reward"];
        if (frame.contains("missionPanel") && frame["time"].get<double>() < 1.0) missionsAfterSkips = frame["missionPanel"];
        if (frame.contains("upgrades") && frame["upgrades"]["shown"].get<bool>()) upgraded = frame["upgrades"];
    }
    EXPECT_EQ(sectionsSeen, (std::set<std::string>{"Home", "Missions", "Powerups", "Store", "Leaderboard", "Settings"}));
    ASSERT_FALSE(reward.is_null()) << "the reward panel was shown";
    ASSERT_FALSE(upgraded.is_null());
    ASSERT_FALSE(missionsAfterSkips.is_null());

    const nlohmann::json& last = series.back();
    ASSERT_TRUE(last["scroller"]["gameOver"].get<bool>()) << "the run ended";
    EXPECT_EQ(last["gameOverScreen"]["state"], "Result");

    // The gift: what the reward panel said went into the balances.
    const int giftCoins = std::stoi(reward["coins"].get<std::string>().substr(1));
    const int giftFanous = std::stoi(reward["fanous"].get<std::string>().substr(1));
    EXPECT_GE(giftCoins, 150);
    EXPECT_LT(giftCoins, 400);
    EXPECT_TRUE(MyUtilities::claimedGift());
    for (const char* mission : {"CollectCoins", "TakeShield", "TakeMagnet"}) EXPECT_TRUE(preferences.hasKey(mission)) << mission;
    EXPECT_EQ(preferences.getInt("CollectCoins"), 150);
    for (const nlohmann::json& row : series.back()["missionPanel"]["rows"]) EXPECT_TRUE(row["done"].get<bool>());

    // The upgrade: the row showed level 1 of 5 and the next price, as the store now has it.
    nlohmann::json magnet;
    for (const nlohmann::json& row : upgraded["rows"])
        if (row["id"] == "Magnet") magnet = row;
    ASSERT_FALSE(magnet.is_null());
    EXPECT_EQ(magnet["percent"], "20%");
    EXPECT_EQ(magnet["price"], "600");
    EXPECT_EQ(preferences.getInt("Magnet"), 1);

    // Coins: 2000, less three skips (300 + 200 + 200) and the upgrade (400), plus the gift and
    // the run's coins, banked at its end.
    const int runCoins = last["scroller"]["coins"].get<int>();
    EXPECT_EQ(MyUtilities::getCoins(), 2000 - 700 + giftCoins - 400 + runCoins);
    EXPECT_EQ(last["gameOverScreen"]["coins"], "+" + std::to_string(runCoins));
    const int runFanous = std::stoi(last["gameOverScreen"]["fanous"].get<std::string>().substr(1));
    EXPECT_EQ(MyUtilities::getFanous(), giftFanous + runFanous) << "the gift's lanterns and the run's";
    EXPECT_EQ(last["menu"]["top"], false) << "the summary hides the top bar";
    EXPECT_EQ(last["menu"]["pauseButton"], false);
    EXPECT_EQ(MyUtilities::getPlayedGames(), 1);
}
