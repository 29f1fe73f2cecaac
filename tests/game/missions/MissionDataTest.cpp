/*
 * Checks mission progress in its two forms, the running record that counts steps or takes reported
 * values and the list entry that reads progress back from the preferences, and then the shipped
 * mission list. The two forms meet in the store, where the mission's name is the key.
 */
#include "game/missions/MissionDataFile.hpp"
#include "game/missions/RuntimeMission.hpp"
#include "tests/game/profile/ProfileFixture.hpp"

using namespace game;

namespace {

using MissionRecords = game::testing::ProfileFixture;

TEST_F(MissionRecords, StepsAndReportedValuesClampAtTheTargetAndSaveUnderTheMemberName) {
    // The values are the mission, its target, whether it is completed and its progress. Five steps
    // against a target of 3 must stop at 3.
    RuntimeMission coins{MissionID::CollectCoins, 3, false, 0};
    for (int i = 0; i < 5; ++i) coins.updateProgress();
    EXPECT_TRUE(coins.isCompleted);
    EXPECT_EQ(coins.progress, 3);
    coins.saveProgress();
    EXPECT_EQ(preferences->getInt("CollectCoins"), 3);

    RuntimeMission distance{MissionID::TravelDistancePerMatch, 500, false, 0};
    distance.updateProgressManually(300);
    distance.updateProgressManually(120);
    EXPECT_EQ(distance.progress, 120) << "a later, lower value lowers it";
    distance.updateProgressManually(900);
    EXPECT_TRUE(distance.isCompleted);
    EXPECT_EQ(distance.progress, 500);
    distance.updateProgressManually(10);
    EXPECT_EQ(distance.progress, 500) << "completed progress no longer moves";
}

TEST_F(MissionRecords, StoredProgressRatioCompleteAndReset) {
    MissionData ramp{MissionID::GoOverRamp, 4, 200, "Ride over 4 ramps"};
    EXPECT_EQ(ramp.getProgess(), 0);
    EXPECT_FALSE(ramp.isCompleted());
    preferences->setInt("GoOverRamp", 1);
    // One of four ramps is stored, and 1 / 4 gives 0.25.
    EXPECT_FLOAT_EQ(ramp.getRatio(), 0.25f);
    ramp.complete();
    EXPECT_TRUE(ramp.isCompleted());
    ramp.resetProgress();
    EXPECT_FALSE(preferences->hasKey("GoOverRamp"));
    // A second reset finds no stored key and must do no harm.
    ramp.resetProgress();
}

TEST(MissionContent, TheShippedListHoldsAllFifteenKindsOnce) {
    std::string error;
    const auto list = MissionDataFile::load(std::string(PROJECT_SOURCE_DIR) + "/content/missions.json", error);
    ASSERT_TRUE(list) << error;
    EXPECT_EQ(list->validate(), "");
    for (std::size_t i = 0; i < missionNames.size(); ++i)
        EXPECT_NE(list->getMissionById(static_cast<MissionID>(i)), nullptr) << missionNames[i];

    MissionDataFile doubled = *list;
    // The first entry is CollectCoins, so that is the name the complaint has to give.
    doubled.missions.push_back(doubled.missions.front());
    EXPECT_EQ(doubled.validate(), "mission CollectCoins is listed twice");
}

}  // namespace
