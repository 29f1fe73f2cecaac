// The milestone markers: the highest score threshold reached, every fifth owned board, two or
// more owned characters, each written once.
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/shell/analytics/AnalyticsManager.hpp"
#include "tests/game/profile/ProfileFixture.hpp"

#include <gtest/gtest.h>

using namespace game;

namespace {

class Analytics : public game::testing::ProfileFixture {
protected:
    // Builds a scene that holds one new manager and steps a frame before handing it out. Each call
    // replaces the stored pointer, so use the latest returned reference and not one from an
    // earlier call.
    AnalyticsManager& fresh() {
        engine.registerScene("Empty", [this](engine::Engine& e) {
            manager = &e.scene().createObject("Analytics").addComponent<AnalyticsManager>();
        });
        engine.loadScene("Empty");
        engine.step(1.0f / 60.0f);
        return *manager;
    }
    engine::Engine engine;
    AnalyticsManager* manager = nullptr;
};

// A score writes the marker of the highest threshold it reaches and skips the lower ones: 900
// gives SCORE_500, then 2100 gives SCORE_2000 without SCORE_1000. Thresholds are inclusive, as 499
// and 500 show, and 99999 adds nothing once SCORE_7000 is there.
TEST_F(Analytics, ScoresWriteTheHighestThresholdReachedOnly) {
    struct Case {
        std::vector<int> scores;
        std::vector<std::string> markers;
    };
    for (const Case& c : std::vector<Case>{{{499}, {}},
                                           {{500}, {"SCORE_500"}},
                                           {{500, 700}, {"SCORE_500"}},
                                           {{900, 2100}, {"SCORE_500", "SCORE_2000"}},
                                           {{100, 600, 1200, 7000, 99999}, {"SCORE_500", "SCORE_1000", "SCORE_7000"}}}) {
        // Markers live in the preferences and outlast a scene load, so without this the earlier
        // case would leak into the next one.
        preferences->deleteAll();
        AnalyticsManager& analytics = fresh();
        for (int score : c.scores) analytics.sendScoreAnalytics(score);
        EXPECT_EQ(AnalyticsManager::markers(), c.markers) << c.scores.back();
    }
}

TEST_F(Analytics, AMarkerIsWrittenOnceAndSurvivesTheNextSceneAndLaunch) {
    fresh().sendScoreAnalytics(500);
    // Reopening the profile and building a new manager leaves the stored record as the source of
    // the earlier marker. Both later scores fall back to the 500 threshold and must not add it
    // again.
    reopen();
    AnalyticsManager& next = fresh();
    next.sendScoreAnalytics(700);
    next.sendScoreAnalytics(600);
    EXPECT_EQ(AnalyticsManager::markers(), std::vector<std::string>{"SCORE_500"});
}

// The count itself becomes part of the marker's name, so 10 boards write the marker for 10 and not
// the one for 5. Boards need an exact multiple, which is why 12 and 29 write nothing, while any
// character count from 2 up is written, as with 6.
TEST_F(Analytics, OwnedCountsWriteBoardsAtMultiplesOfFiveAndCharactersFromTwo) {
    struct Case {
        int boards, characters;
        std::vector<std::string> markers;
    };
    for (const Case& c : std::vector<Case>{{10, 1, {"10_CARPETS_OWNED"}},
                                           {12, 0, {}},
                                           {1, 1, {}},
                                           {5, 2, {"5_CARPETS_OWNED", "2_Characters_OWNED"}},
                                           {29, 6, {"6_Characters_OWNED"}}}) {
        preferences->deleteAll();
        AnalyticsManager& analytics = fresh();
        analytics.sendCarpetAnalytics(c.boards);
        analytics.sendCharacterAnalytics(c.characters);
        EXPECT_EQ(AnalyticsManager::markers(), c.markers) << c.boards << " boards, " << c.characters << " characters";
    }
}

}  // namespace
