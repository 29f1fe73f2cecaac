#include "game/powerups/SkillDataFile.hpp"
#include "tests/game/profile/ProfileFixture.hpp"

#include <limits>

using namespace game;

namespace {

using SkillCatalogue = game::testing::ProfileFixture;

// The id is fixed to Magnet, so records made here share the same stored level within a test. A
// fractional basePrice would lose its fraction in the cast.
SkillData record(float basePrice, float multiplier, int maxLevel = 5, int decreaseEvery = 3) {
    SkillData s;
    s.id = SkillName::Magnet;
    s.basePrice = static_cast<int>(basePrice);
    s.multiplier = multiplier;
    s.maxLevel = maxLevel;
    s.baseTime = 10.0f;
    s.timePerLevel = 2.5f;
    s.decreaseEvery = decreaseEvery;
    return s;
}

TEST_F(SkillCatalogue, NothingStoredMeansLevelZeroBaseTimeAndBasePrice) {
    const SkillData s = record(10, 1.5f);
    EXPECT_EQ(s.getLevel(), 0);
    EXPECT_TRUE(s.isBase());
    EXPECT_FALSE(s.isMaxed());
    EXPECT_EQ(s.getTime(), 10.0f);
    EXPECT_EQ(s.getPrice(), 10);
    EXPECT_EQ(s.getPowerRatio(), 0.0f);
    EXPECT_EQ(s.consumptionKey(), "consumptionMagnet");
}

TEST_F(SkillCatalogue, PricesGrowInSinglePrecisionOneMultiplicationPerLevel) {
    struct Case {
        int basePrice;
        float multiplier;
        int level;
        int price;
    };
    // 0.1 is not exact in single precision: 100 * 1.1^3 comes out just under 133.1.
    const std::vector<Case> cases{{10, 1.5f, 2, 22}, {10, 1.5f, 0, 10}, {100, 1.1f, 3, 133},
                                  {500, 1.6f, 5, 5242}, {7, 1.0f, 4, 7}};
    // The final price drops its fraction: 10 × 1.5 × 1.5 = 22.5 gives 22, and 500 × 1.6^5 =
    // 5242.88 gives 5242. A multiplier of 1 leaves the price at 7 on level 4.
    for (const auto& c : cases) {
        SkillData s = record(static_cast<float>(c.basePrice), c.multiplier);
        preferences->setInt("Magnet", c.level);
        EXPECT_EQ(s.getPrice(), c.price) << c.basePrice << " x " << c.multiplier << " ^ " << c.level;
        EXPECT_FLOAT_EQ(s.getTime(), 10.0f + 2.5f * static_cast<float>(c.level));
    }
}

TEST_F(SkillCatalogue, UpgradeStopsAtTheMaximumAndDowngradeAtZero) {
    const SkillData s = record(10, 1.5f, 2);
    s.upgrade();
    s.upgrade();
    EXPECT_TRUE(s.isMaxed());
    EXPECT_FLOAT_EQ(s.getPowerRatio(), 1.0f);
    // Already at the maximum of 2, so this call changes nothing.
    s.upgrade();
    EXPECT_EQ(s.getLevel(), 2);
    s.downgrade(5);
    EXPECT_EQ(s.getLevel(), 0);
    // The fallback of -1 tells a stored 0 from a missing key: downgrading writes the zero.
    EXPECT_EQ(preferences->getInt("Magnet", -1), 0);
}

// A stored level outside the catalogue's range counts as the nearest level it has, and no
// price overflows: an edited profile can neither sell an upgrade for nothing nor past the end.
TEST_F(SkillCatalogue, AStoredLevelBeyondTheRangeCountsAsTheNearestAndPricesSaturate) {
    struct Case {
        int basePrice;
        float multiplier;
        int stored;
        int level;
        int price;
    };
    constexpr int most = std::numeric_limits<int>::max();
    const std::vector<Case> cases{{500, 1.6f, 100, 5, 5242}, {500, 1.6f, -3, 0, 500},
                                  {500, 1000.0f, 5, 5, most}, {most, 1.0f, 0, 0, most}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SkillData s = record(0.0f, c.multiplier);
        s.basePrice = c.basePrice;
        preferences->setInt("Magnet", c.stored);
        EXPECT_EQ(s.getLevel(), c.level);
        EXPECT_EQ(s.isMaxed(), c.level == 5);
        EXPECT_EQ(s.getPrice(), c.price);
        s.upgrade();
        EXPECT_EQ(s.getLevel(), std::min(c.level + 1, 5));
    }
}

TEST_F(SkillCatalogue, WearingOffCountsPickUpsOnlyAboveLevelZero) {
    const SkillData s = record(10, 1.5f, 5, 3);
    s.applyDecrease(4);
    EXPECT_FALSE(preferences->hasKey("consumptionMagnet")) << "level 0: nothing counted, nothing stored";

    // The count left from earlier runs is added first: 1 + 5 = 6 pick-ups, at 3 per level, take
    // both levels off and leave 0.
    preferences->setInt("Magnet", 2);
    preferences->setInt("consumptionMagnet", 1);
    s.applyDecrease(5);
    EXPECT_EQ(s.getLevel(), 0);
    EXPECT_EQ(s.getConsumedAmount(), 0);

    // The count is 0 from the step before. Two pick-ups stay below 3 and are only remembered; one
    // more completes the three, takes the level and clears the count.
    preferences->setInt("Magnet", 1);
    s.applyDecrease(2);
    EXPECT_EQ(s.getLevel(), 1);
    EXPECT_EQ(s.getConsumedAmount(), 2);
    s.applyDecrease(1);
    EXPECT_EQ(s.getLevel(), 0);
    EXPECT_EQ(s.getConsumedAmount(), 0);
    s.applyDecrease(3);
    EXPECT_EQ(s.getConsumedAmount(), 0) << "the next run's pick-ups are not counted";
}

TEST(SkillDataFileContent, TheShippedCatalogueHasSixSoundRecordsInOrder) {
    std::string error;
    const auto catalogue = SkillDataFile::load(std::string(PROJECT_SOURCE_DIR) + "/content/skills.json", error);
    ASSERT_TRUE(catalogue) << error;
    EXPECT_EQ(catalogue->validate(), "");
    ASSERT_EQ(catalogue->skills.size(), 6u);
    EXPECT_EQ(catalogue->getSkillById(SkillName::Shield)->id, SkillName::Shield);

    SkillDataFile broken = *catalogue;
    broken.skills[1].decreaseEvery = 0;
    EXPECT_EQ(broken.validate(), "power-up Fly: decreaseEvery must be at least 1");
    broken.skills[1].decreaseEvery = 1;
    broken.skills[1].basePrice = std::numeric_limits<int>::max();
    EXPECT_EQ(broken.validate(), "power-up Fly: the price of a level passes 2147483520");
    broken.skills[1].basePrice = 500;
    broken.skills[1].multiplier = 1000.0f;
    EXPECT_EQ(broken.validate(), "power-up Fly: the price of a level passes 2147483520");
    broken.skills.erase(broken.skills.begin() + 1);
    EXPECT_EQ(broken.getSkillById(SkillName::Fly), nullptr);
    EXPECT_FALSE(SkillDataFile::load("/no/such/skills.json", error));
    EXPECT_NE(error.find("/no/such/skills.json"), std::string::npos);
}

}  // namespace
