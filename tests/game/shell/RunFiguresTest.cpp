// The run's figures as the player meets them in the real "Game" scene: the heads-up display,
// the summary and what was sent agree when the run ends, also while the magnet still pulls
// coins in after the crash; the run's coins read apart from the wallet; the summary shows the
// crescents the run collected; the double-score banner and the milestone's pulse show.
#include "tests/game/shell/FollowedRun.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiText.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/run/GameManager.hpp"
#include "game/scenes/MenuScreen.hpp"
#include "game/shell/gameover/GameOverCanvasManager.hpp"
#include "game/shell/menus/MenuCounters.hpp"
#include "game/shell/menus/MenuMaanager.hpp"
#include "game/shell/menus/ScoreBanner.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace game;

namespace {

struct Ended {
    std::string hudScore, summaryScore, hudRunCoins, summaryCoins, summaryCrescents, wallet;
    int submitted = 0, scrollerScore = 0, crescentsCollected = 0;
};

// Plays the hint follower's run of the seed to its crash and 2.5 s into the revive offer.
Ended playToTheEnd(std::uint64_t seed) {
    game::tests::FollowedRun run(seed);
    run.playUntil(100000, 240.0f);
    EXPECT_TRUE(LevelManager::Instance->isGameOver) << "seed " << seed << " survived";
    for (int frame = 0; frame < 150; ++frame) run.engine.step(1.0f / 60.0f);
    const GameManager& gm = *GameManager::Instance;
    const MenuCounters& counters = *run.engine.scene().find(MenuScreen::rootName)->getComponent<MenuCounters>();
    return Ended{gm.menuManager->scoreText->text(),
                 gm.gameOverCanvas->ScoreText->text(),
                 counters.runCoins->text(),
                 gm.gameOverCanvas->coinsText->text(),
                 gm.gameOverCanvas->eventCollectableText->text(),
                 counters.coinsBalance->text(),
                 // A first run on a fresh profile: its score is the best one, as submitted.
                 MyUtilities::getBestScore(),
                 LevelManager::Instance->score,
                 gm.eventCollectable - gm.eventCollectableAtStart};
}

}  // namespace

TEST(RunFigures, HudSummaryAndSubmittedScoreAgreeAndTheSummaryShowsTheCrescents) {
    // Seed 36 dies with the magnet on, whose coins land after the crash; seed 3, played next in
    // the same process (the game data's counters outlast a scene), takes a crescent.
    bool lateCoins = false, crescents = false;
    for (const std::uint64_t seed : {36u, 3u}) {
        const Ended end = playToTheEnd(seed);
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_EQ(end.hudScore, std::to_string(end.submitted));
        EXPECT_EQ(end.summaryScore, std::to_string(end.submitted));
        EXPECT_EQ(end.hudRunCoins, std::string(end.summaryCoins).append("<sprite=0>")) << "the run's coins read as the summary's gain";
        EXPECT_NE(end.wallet.front(), '+') << "the wallet is a balance: " << end.wallet;
        EXPECT_EQ(end.summaryCrescents, std::string("+").append(std::to_string(end.crescentsCollected)));
        lateCoins = lateCoins || end.scrollerScore > end.submitted;
        crescents = crescents || end.crescentsCollected > 0;
    }
    EXPECT_TRUE(lateCoins) << "no run had coins land after its crash";
    EXPECT_TRUE(crescents) << "no run collected a crescent";
}

TEST(RunFigures, TheDoubleScoreBannerShowsWhileThePowerUpRunsAndTheScorePulsesAtEachMilestone) {
    game::tests::FollowedRun run(7);
    run.playUntil(1);
    ASSERT_TRUE(LevelManager::Instance->isStarted);
    GameManager& gm = *GameManager::Instance;
    const engine::GameObject* holder = run.engine.scene().find("ScoreBadges");
    ASSERT_NE(holder, nullptr);
    const ScoreBanner& badges = *holder->getComponent<ScoreBanner>();
    // Found through its component: an inactive object is not found by name.
    const engine::GameObject& banner = *badges.banner;
    const auto step = [&](float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) run.engine.step(1.0f / 60.0f);
    };
    EXPECT_FALSE(banner.activeInHierarchy()) << "no banner before the power-up";

    gm.skillManager->activateSkillById(SkillName::DoubleScore);
    step(0.5f);
    EXPECT_EQ(LevelManager::Instance->scoreMultiplier, 2);
    EXPECT_TRUE(banner.activeInHierarchy());
    EXPECT_EQ(badges.bannerAmount(), 1.0f);
    EXPECT_EQ(banner.transform().localScale().x, 1.0f);
    EXPECT_EQ(gm.doubleScoreAnimator2->currentStateName(), "DoubleScore");
    EXPECT_EQ(badges.scorePlate->color, badges.doubledPlateColor);

    // A milestone from the score colours pulses the score box once, then it rests again.
    const std::int32_t milestones = gm.milestoneTriggers;
    float biggest = 1.0f;
    for (int frame = 0; frame < 60 * 30 && gm.milestoneTriggers == milestones; ++frame) run.engine.step(1.0f / 60.0f);
    ASSERT_GT(gm.milestoneTriggers, milestones) << "no new score colour in 30 s";
    for (int frame = 0; frame < 30; ++frame) {
        run.engine.step(1.0f / 60.0f);
        biggest = std::max(biggest, badges.scoreScale());
    }
    EXPECT_GT(biggest, 1.1f);
    EXPECT_LE(biggest, 1.0f + badges.pulse);
    step(0.5f);
    EXPECT_EQ(badges.scoreScale(), 1.0f);

    // When the power-up wears off the banner shrinks away and the plate turns back.
    for (int frame = 0; frame < 60 * 60 && LevelManager::Instance->scoreMultiplier == 2; ++frame) run.engine.step(1.0f / 60.0f);
    ASSERT_EQ(LevelManager::Instance->scoreMultiplier, 1);
    step(0.5f);
    EXPECT_FALSE(banner.activeInHierarchy());
    EXPECT_EQ(gm.doubleScoreAnimator2->currentStateName(), "Idle");
    EXPECT_EQ(badges.scorePlate->color, badges.plateColor);
}
