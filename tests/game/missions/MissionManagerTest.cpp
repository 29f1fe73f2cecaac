#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/missions/MissionDataFile.hpp"
#include "game/shell/menus/MissionDropdownPanel.hpp"
#include "game/missions/MissionManager.hpp"
#include "game/run/GameManager.hpp"
#include "tests/game/profile/ProfileFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace game;

namespace {

// A scene with the mission manager over a given list and the banner it shows through the
// run controller; `launch` builds it as a start of the game scene would, day check included.
class DailyMissions : public game::testing::ProfileFixture {
protected:
    // The global pointer is cleared before the engine goes, because the run controller it points
    // to belongs to that engine's scene.
    void TearDown() override {
        GameManager::Instance = nullptr;
        engine.reset();
        ProfileFixture::TearDown();
    }

    static std::shared_ptr<MissionDataFile> listOf(std::initializer_list<MissionData> missions, int count) {
        auto list = std::make_shared<MissionDataFile>();
        list->missions = missions;
        // The count is how many missions a day gets, which may differ from the length of the list.
        list->missionsCount = count;
        return list;
    }

    void launch(std::shared_ptr<const MissionDataFile> list, std::uint64_t seed = 1) {
        GameManager::Instance = nullptr;
        engine = std::make_unique<engine::Engine>();
        engine->random().setSeed(seed);
        auto& scene = engine->scene();
        hub = &scene.createObject("Hub", nullptr, false).addComponent<GameManager>();
        banner = &scene.createObject("Banner").addComponent<MissionDropdownPanel>();
        hub->missionDropdownPanel = banner;
        banner->listenTo(hub->events);
        GameManager::Instance = hub;
        auto& object = scene.createObject("Missions", nullptr, false);
        missions = &object.addComponent<MissionManager>();
        missions->missionDataFile = std::move(list);
        object.setActive(true);
        missions->init();
        if (MyUtilities::isToday()) {
            missions->getcurrentMissions();
        } else {
            missions->newDay();
            MyUtilities::setToday();
        }
    }

    // Names the current missions in the order they were drawn, which is also the order in which
    // they are stored.
    std::vector<std::string> drawn() const {
        std::vector<std::string> names;
        for (const RuntimeMission& m : missions->currentMissions) names.emplace_back(missionName(m.id));
        return names;
    }

    std::unique_ptr<engine::Engine> engine;
    GameManager* hub = nullptr;
    MissionDropdownPanel* banner = nullptr;
    MissionManager* missions = nullptr;
};

const std::shared_ptr<const MissionDataFile> shipped = [] {
    std::string error;
    auto list = MissionDataFile::load(std::string(PROJECT_SOURCE_DIR) + "/content/missions.json", error);
    // value() throws if the shipped list could not be loaded, so a broken file stops the program
    // before a test runs.
    return std::make_shared<const MissionDataFile>(list.value());
}();

TEST_F(DailyMissions, AllOfAListAsLongAsTheCountAreDrawnOnceEachInRandomOrderAndStored) {
    setLocalDate(2027, 3, 1);
    std::set<std::vector<std::string>> orders;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        // Clears the stored day and selection. Otherwise every launch after the first would
        // restore the first draw and the orders could not differ.
        preferences->deleteAll();
        engine::LogCapture log;
        launch(listOf({{MissionID::CollectCoins, 5, 10, "a"}, {MissionID::TakeMagnet, 2, 10, "b"},
                       {MissionID::GoOverRamp, 3, 10, "c"}},
                      3),
               seed);
        auto names = drawn();
        ASSERT_EQ(names.size(), 3u);
        EXPECT_EQ(preferences->getString("CurrentMission"), names[0] + "," + names[1] + "," + names[2]);
        // The pool shrinks with each draw, from 3 entries down to 1, and from a pool of one the
        // index can only be 0.
        EXPECT_TRUE(log.contains("Pool Count:3"));
        EXPECT_TRUE(log.contains("Pool Count:1"));
        EXPECT_TRUE(log.contains("Selected Index:0"));
        // The order is recorded before the names are sorted, because sorting would make every draw
        // look alike.
        orders.insert(names);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"CollectCoins", "GoOverRamp", "TakeMagnet"}));
    }
    EXPECT_GT(orders.size(), 1u) << "the order is random";
}

TEST_F(DailyMissions, TheSameDayBringsBackTheSelectionWithProgressAndTheNextDayDrawsAfresh) {
    setLocalDate(2027, 3, 1, 9);
    launch(shipped, 3);
    const auto first = drawn();
    ASSERT_EQ(first.size(), 3u) << "missionsCount comes from the list";
    const MissionID kept = missions->currentMissions[0].id;
    // A value of -1 stands for a single step, while other values are taken as the progress itself.
    missions->notify(kept, -1);
    missions->notify(kept, -1);
    MyUtilities::claimGift();

    setLocalDate(2027, 3, 1, 23);
    reopen();
    engine::LogCapture log;
    // The seed differs from the first launch, so an equal selection points to the stored one being
    // used and not to a repeated draw.
    launch(shipped, 99);
    EXPECT_EQ(drawn(), first);
    // The drawn mission may have a target below 2, in which case the second step was cut off at
    // the target.
    EXPECT_EQ(missions->currentMission(kept)->progress, std::min(2, missions->currentMission(kept)->target));
    EXPECT_TRUE(log.contains("MissionString:" + first[0] + "," + first[1] + "," + first[2]));
    EXPECT_TRUE(MyUtilities::claimedGift());

    // Just one hour after the previous launch, but on a new date: the calendar day counts, not the
    // time that has passed.
    setLocalDate(2027, 3, 2, 0);
    reopen();
    launch(shipped, 5);
    EXPECT_EQ(drawn().size(), 3u);
    for (const RuntimeMission& m : missions->currentMissions) {
        EXPECT_EQ(m.progress, 0) << missionName(m.id);
        EXPECT_FALSE(m.isCompleted);
    }
    EXPECT_FALSE(preferences->hasKey(missionName(kept))) << "a new day clears every mission's progress";
    EXPECT_FALSE(MyUtilities::claimedGift()) << "and reopens the gift";
}

TEST_F(DailyMissions, AStoredSelectionPartThatNamesNoMissionOfTheListIsSkipped) {
    setLocalDate(2027, 3, 1);
    MyUtilities::setToday();
    // TakeFly is a real mission that this list lacks, Nonsense is no mission at all and the third
    // part is empty, so JumpOverFire alone remains.
    preferences->setString("CurrentMission", "TakeFly,Nonsense,,JumpOverFire");
    preferences->setInt("JumpOverFire", 7);
    launch(listOf({{MissionID::JumpOverFire, 5, 10, "fire"}, {MissionID::TakeShield, 2, 10, "shield"}}, 2));
    ASSERT_EQ(drawn(), (std::vector<std::string>{"JumpOverFire"}));
    // The stored progress of 7 is beyond the target of 5, so the mission comes back completed.
    EXPECT_TRUE(missions->currentMissions[0].isCompleted);
}

TEST_F(DailyMissions, StepsCompleteAtTheTargetWithOneBannerAndEventsOfOtherMissionsStoreNothing) {
    setLocalDate(2027, 3, 1);
    MyUtilities::setToday();
    preferences->setString("CurrentMission", "CollectCoins,TakeShield");
    launch(listOf({{MissionID::CollectCoins, 50, 10, "Collect 50 coins"}, {MissionID::TakeShield, 2, 10, "shields"},
                   {MissionID::TakeMagnet, 2, 10, "magnets"}},
                  2));
    // TakeMagnet is on the list but not in today's selection, so its event must leave no trace in
    // the store.
    missions->notify(MissionID::TakeMagnet, -1);
    EXPECT_FALSE(preferences->hasKey("TakeMagnet"));

    engine::LogCapture log;
    // Stops one short of the target of 50, so that the next coin is the one that completes the
    // mission.
    for (int i = 0; i < 49; ++i) missions->notify(MissionID::CollectCoins, -1);
    EXPECT_EQ(preferences->getInt("CollectCoins"), 49);
    EXPECT_TRUE(log.contains("CollectCoins complete status:False"));
    EXPECT_EQ(banner->shownCount, 0);
    missions->notify(MissionID::CollectCoins, -1);
    EXPECT_TRUE(log.contains("CollectCoins complete status:True"));
    EXPECT_EQ(banner->shownCount, 1);
    EXPECT_EQ(banner->missionDescription, "Collect 50 coins");
    for (int i = 0; i < 5; ++i) missions->notify(MissionID::CollectCoins, -1);
    EXPECT_EQ(preferences->getInt("CollectCoins"), 50);
    EXPECT_EQ(banner->shownCount, 1);
    EXPECT_EQ(log.count("CollectCoins complete status:True"), 1u) << "a completed mission ignores later coins";

    missions->notify(MissionID::TakeShield, -1);
    // The second shield completes that mission while the coin banner is still up, since no step
    // has been made in between.
    missions->notify(MissionID::TakeShield, -1);
    EXPECT_EQ(banner->shownCount, 1) << "a second completion while the banner shows gets none";
    // 160 frames are about 2.7 seconds, enough for the banner to close by itself.
    for (int i = 0; i < 160; ++i) engine->step(1.0f / 60.0f);
    EXPECT_FALSE(banner->isShowing);
}

TEST_F(DailyMissions, TheRunDistanceCompletesAtTheTargetAndOpensAgainAtTheNextSceneStart) {
    setLocalDate(2027, 3, 1);
    MyUtilities::setToday();
    preferences->setString("CurrentMission", "TravelDistancePerMatch,TravelDistancePerDay");
    const auto list = listOf({{MissionID::TravelDistancePerMatch, 500, 10, "run"},
                              {MissionID::TravelDistancePerDay, 800, 10, "day"}},
                             2);
    launch(list);
    // Each report replaces the one before it. The last value, 499, is one short of the target.
    for (int score : {120, 300, 499}) missions->notify(MissionID::TravelDistancePerMatch, score);
    missions->notify(MissionID::TravelDistancePerDay, 700);
    missions->notify(MissionID::TravelDistancePerDay, 650);
    EXPECT_EQ(preferences->getInt("TravelDistancePerDay"), 650) << "the reported value replaces the progress";
    EXPECT_FALSE(missions->currentMission(MissionID::TravelDistancePerMatch)->isCompleted);
    missions->notify(MissionID::TravelDistancePerMatch, 500);
    EXPECT_TRUE(missions->currentMission(MissionID::TravelDistancePerMatch)->isCompleted);
    EXPECT_EQ(banner->shownCount, 1);

    // A second launch on the same day starts the distance per match from 0 again, while the
    // distance per day returns with its stored 650.
    launch(list);
    EXPECT_EQ(missions->currentMission(MissionID::TravelDistancePerMatch)->progress, 0);
    EXPECT_FALSE(missions->currentMission(MissionID::TravelDistancePerMatch)->isCompleted);
    EXPECT_EQ(missions->currentMission(MissionID::TravelDistancePerDay)->progress, 650);
}

TEST_F(DailyMissions, SkippingSpendsExactlyThePriceOrChangesNothing) {
    setLocalDate(2027, 3, 1);
    MyUtilities::setToday();
    preferences->setString("CurrentMission", "GoOverRamp");
    launch(listOf({{MissionID::GoOverRamp, 4, 200, "ramps"}}, 1));
    missions->notify(MissionID::GoOverRamp, -1);
    // One coin short of the price of 200, so the skip must fail and leave coins, progress and
    // completion as they were.
    MyUtilities::setCoins(199);
    EXPECT_FALSE(missions->skipMission(MissionID::GoOverRamp));
    EXPECT_EQ(MyUtilities::getCoins(), 199);
    EXPECT_EQ(preferences->getInt("GoOverRamp"), 1);
    EXPECT_FALSE(missions->currentMission(MissionID::GoOverRamp)->isCompleted);

    MyUtilities::setCoins(250);
    EXPECT_TRUE(missions->skipMission(MissionID::GoOverRamp));
    // 250 - 200 = 50 coins remain, and the stored progress jumps from 1 to the target of 4.
    EXPECT_EQ(MyUtilities::getCoins(), 50);
    EXPECT_EQ(preferences->getInt("GoOverRamp"), 4);
    EXPECT_TRUE(missions->currentMission(MissionID::GoOverRamp)->isCompleted);
    EXPECT_EQ(banner->shownCount, 0) << "no banner for a skipped mission";
    missions->notify(MissionID::GoOverRamp, -1);
    EXPECT_EQ(preferences->getInt("GoOverRamp"), 4);
}

TEST_F(DailyMissions, TheStateReportShowsTodaysMissionsAndTheGift) {
    setLocalDate(2027, 3, 1);
    MyUtilities::setToday();
    preferences->setString("CurrentMission", "TakeFly");
    // A single mission with a target of 1 means that one event completes the whole day, which is
    // what makes the gift claimable.
    launch(listOf({{MissionID::TakeFly, 1, 10, "fly"}}, 1));
    auto section = engine->stateReport().collect().at("missions");
    EXPECT_EQ(section["day"], MyUtilities::dayText());
    EXPECT_EQ(section["missions"][0]["id"], "TakeFly");
    EXPECT_EQ(section["gift"]["claimable"], false);
    missions->notify(MissionID::TakeFly, -1);
    // A report is a snapshot, so it is collected anew after each change.
    section = engine->stateReport().collect().at("missions");
    EXPECT_EQ(section["missions"][0]["progress"], 1);
    EXPECT_EQ(section["gift"]["claimable"], true);
    MyUtilities::claimGift();
    section = engine->stateReport().collect().at("missions");
    EXPECT_EQ(section["gift"]["claimed"], true);
    // Once claimed, the gift is no longer claimable, although the mission is still complete.
    EXPECT_EQ(section["gift"]["claimable"], false);
}

}  // namespace
