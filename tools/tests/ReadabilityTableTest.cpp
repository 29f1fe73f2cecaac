// Every obstacle kind the content lays reads at speed in every world by Day and by Night; the
// measures themselves answer as the standard figures do, and a kind moved farther away or
// recoloured like its track shows up in the table.
#include "engine/core/Engine.hpp"
#include "engine/render/Shading.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameDataLoader.hpp"
#include "game/scenes/GameScenes.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tools/screen/ReadabilityTable.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

class Readability : public ::testing::Test {
protected:
    void SetUp() override {
        game::MyUtilities::useStores(preferences, credentials);
        game::registerGameScenes(engine);
        engine.loadScene("Game");
        std::string error;
        data = game::GameDataLoader::loadGame(game::GameDataLoader::contentDirectory() / "game.json", error);
        ASSERT_TRUE(data) << error;
    }
    engine::testing::TemporaryDirectory directory;
    engine::PreferenceStore preferences{directory.path()};
    engine::CredentialStore credentials{directory.path(), engine::CredentialStore::Backend::File};
    engine::Engine engine;
    std::shared_ptr<game::GameDataFile> data;
};

TEST(ReadabilityMeasures, ContrastAndLuminanceMatchTheStandardFigures) {
    const struct {
        glm::vec3 a, b;
        float ratio;
    } cases[] = {
        {glm::vec3(1.0f), glm::vec3(0.0f), 21.0f},
        {glm::vec3(0.5f), glm::vec3(0.5f), 1.0f},
        {glm::vec3(1.0f), glm::vec3(118.0f / 255.0f), 4.54f},  // the lightest grey text on white that passes 4.5:1
    };
    for (const auto& c : cases)
        EXPECT_NEAR(engine::contrastRatio(engine::relativeLuminance(c.a), engine::relativeLuminance(c.b)), c.ratio, 0.02f);
}

TEST_F(Readability, EveryKindOfTheContentStandsOutAndIsLargeEnoughByDayAndByNight) {
    const auto rows = tools::ReadabilityTable::measure(engine, *data);
    std::set<std::tuple<int, int, int>> seen;
    for (const auto& row : rows) seen.insert({static_cast<int>(row.world), static_cast<int>(row.skin), row.kind});
    EXPECT_EQ(seen.size(), rows.size());
    // Each world lays at least a jump, a crouch and a lane kind, seen by day and by night.
    for (game::World world : game::allWorlds)
        for (game::PassMove move : {game::PassMove::Jump, game::PassMove::Crouch, game::PassMove::OtherLane})
            for (game::WorldSkin skin : {game::WorldSkin::Day, game::WorldSkin::Night})
                EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r.world == world && r.move == move && r.skin == skin; }))
                    << game::worldName(world) << " " << static_cast<int>(move);
    const auto failing = tools::ReadabilityTable::failing(rows);
    EXPECT_TRUE(failing.empty()) << tools::ReadabilityTable::format(failing);
}

TEST_F(Readability, NoSceneryStandsWhereTheRiderRides) {
    const auto found = tools::ReadabilityTable::sceneryInTheLanes(engine);
    EXPECT_TRUE(found.empty()) << found.size() << " shapes, the first " << (found.empty() ? "" : found.front());
}

TEST_F(Readability, ALaterMomentOrAColourLikeTheTrackFailsTheTable) {
    tools::ReadabilityMoment late;
    late.strokeSeconds = 1.5f;
    const auto far = tools::ReadabilityTable::measure(engine, *data, late);
    ASSERT_FALSE(far.empty());
    EXPECT_FALSE(tools::ReadabilityTable::failing(far).empty());

    tools::ReadabilityLimits strict;
    strict.contrast = 25.0f;
    EXPECT_EQ(tools::ReadabilityTable::failing(tools::ReadabilityTable::measure(engine, *data), strict).size(), far.size());
}

}  // namespace
