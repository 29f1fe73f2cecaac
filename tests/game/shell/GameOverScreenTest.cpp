#include "tests/game/shell/GameOverFixture.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiGraphic.hpp"
#include "engine/ui/UiGroup.hpp"
#include "engine/render/Shading.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiText.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/scenes/GameOverScreen.hpp"
#include "game/shell/gameover/GameOverCanvasManager.hpp"
#include "game/shell/menus/MenuMaanager.hpp"
#include "game/shell/ads/MyTapdaqManager.hpp"

#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using game::GameOverScreen;
using game::MyUtilities;
using gameovertest::GameOverScene;

namespace {

// A float, so that offer / 2 and offer / 4 keep their fractions.
constexpr float offer = static_cast<float>(GameOverScreen::offerSeconds);

// Collects the alpha of each graphic below the panel, since greying has to reach labels and icons
// as well as the button's own image.
std::vector<float> graphicAlphas(engine::GameObject& panel) {
    std::vector<engine::UiGraphic*> graphics;
    panel.getComponentsInChildren(graphics, true);
    std::vector<float> alphas;
    for (const auto* g : graphics) alphas.push_back(g->color.a);
    return alphas;
}

// A death leaves its mark in four places, and a revive counts only when it has undone them all:
// the screen is hidden, the level runs, the manager no longer holds the rider dead, and the pause
// button is back.
bool revived(const GameOverScene& s) {
    return !s.screen->gameObject().activeSelf() && !s.level->isGameOver && !s.manager->isDead && s.menu->pauseShown;
}

}  // namespace

TEST(GameOverScreen, ADeathOpensTheOfferWithTheRunsFiguresAndFadesTheScreenIn) {
    GameOverScene s;
    EXPECT_FALSE(s.screen->gameObject().activeSelf()) << "hidden until the first death";
    EXPECT_FLOAT_EQ(s.screen->canvasGroup->alpha, 0.0f);
    // Shown first, so that finding it hidden after the death proves that the death hid it.
    s.menu->showPause();
    s.die();

    EXPECT_TRUE(s.offerShown());
    EXPECT_FALSE(s.resultShown());
    EXPECT_TRUE(s.screen->continueIsOn);
    EXPECT_FALSE(s.menu->pauseShown);
    EXPECT_TRUE(s.menu->topShown) << "the top bar goes only with the summary";
    EXPECT_TRUE(s.button(GameOverScreen::reviveForFanousButton).interactable);
    EXPECT_TRUE(s.button(GameOverScreen::reviveForAdButton).interactable);
    EXPECT_GT(s.level->score, 0);
    EXPECT_EQ(s.screen->ScoreText->text(), std::to_string(s.level->score));
    EXPECT_EQ(s.screen->coinsText->text(), "+0") << "a run without coins or lanterns shows +0 for both";
    EXPECT_EQ(s.screen->fanousText->text(), "+0");
    EXPECT_EQ(s.screen->revivePriceText->text(), std::to_string(GameOverScene::revivePrice));

    // The three waits add up to 0.45, 0.75 and 1.05 s after the death: inside the delay, in the
    // middle of the fade and past its end.
    s.seconds(0.45f);
    EXPECT_FLOAT_EQ(s.screen->canvasGroup->alpha, 0.0f) << "the fade waits half a second";
    s.seconds(0.3f);
    EXPECT_GT(s.screen->canvasGroup->alpha, 0.0f);
    EXPECT_LT(s.screen->canvasGroup->alpha, 1.0f);
    s.seconds(0.3f);
    EXPECT_FLOAT_EQ(s.screen->canvasGroup->alpha, 1.0f);
}

// The ring shows the share of time left. It reads exactly 1 at the death because die() steps no
// frame afterwards, and 0.5 after half the offer. The extra 0.1 s in the second wait covers frame
// rounding.
TEST(GameOverScreen, TheRingDrainsOverTheOfferAndThenTheSummaryShows) {
    GameOverScene s;
    s.die();
    EXPECT_FLOAT_EQ(s.ringFill(), 1.0f);
    s.seconds(offer / 2.0f);
    EXPECT_NEAR(s.ringFill(), 0.5f, 0.01f);
    EXPECT_TRUE(s.offerShown());
    s.seconds(offer / 2.0f + 0.1f);
    EXPECT_FLOAT_EQ(s.ringFill(), 0.0f);
    EXPECT_FALSE(s.screen->continueIsOn);
    EXPECT_FALSE(s.offerShown());
    EXPECT_TRUE(s.resultShown());
    EXPECT_FALSE(s.menu->topShown);
    EXPECT_FALSE(s.press(GameOverScreen::reviveForFanousButton)) << "the offer's buttons went with it";
}

TEST(GameOverScreen, TooFewLanternsOpenTheShortagePanelAndClosingItResumesTheRingWhereItStood) {
    GameOverScene s;
    // One lantern short: 4 against a price of 5.
    MyUtilities::setFanous(GameOverScene::revivePrice - 1);
    s.die();
    s.seconds(offer / 2.0f);
    const float countdown = s.screen->countdown;

    EXPECT_TRUE(s.press(GameOverScreen::reviveForFanousButton));
    EXPECT_TRUE(s.shortageShown());
    EXPECT_FALSE(s.offerShown());
    EXPECT_EQ(MyUtilities::getFanous(), GameOverScene::revivePrice - 1) << "nothing is spent";
    EXPECT_TRUE(s.manager->isDead);
    // Twice the offer's length would run the countdown out if it still ticked behind the panel.
    s.seconds(offer * 2.0f);
    EXPECT_FLOAT_EQ(s.screen->countdown, countdown) << "the countdown stands still behind the panel";
    EXPECT_FALSE(s.resultShown());

    EXPECT_TRUE(s.press(GameOverScreen::closeShortageButton));
    EXPECT_FALSE(s.shortageShown());
    EXPECT_TRUE(s.offerShown());
    // The ring is compared after a frame of the reopened offer, so it shows the resumed countdown.
    // The tolerance leaves room for the time that frame takes.
    s.frames(1);
    EXPECT_NEAR(s.ringFill(), 0.5f, 0.01f) << "resumed at half, not full";
    s.seconds(offer / 2.0f + 0.1f);
    EXPECT_TRUE(s.resultShown());
}

// Balances of 0, 4 and 5 are tried against a price of 5, and a balance equal to the price counts
// as enough. The short look is a colour only: the button stays interactable, because its tap is
// what opens the shortage panel.
TEST(GameOverScreen, TheLanternButtonLooksShortWithTooFewLanternsAndStillOpensTheShortagePanel) {
    const struct {
        int lanterns;
        bool looksShort;
    } cases[] = {{0, true}, {GameOverScene::revivePrice - 1, true}, {GameOverScene::revivePrice, false}};
    for (const auto& c : cases) {
        GameOverScene s;
        MyUtilities::setFanous(c.lanterns);
        s.die();
        const auto& image = *s.button(GameOverScreen::reviveForFanousButton).gameObject().getComponent<engine::UiImage>();
        EXPECT_EQ(image.color == s.screen->reviveCoinsShortColor, c.looksShort) << c.lanterns << " lanterns";
        EXPECT_TRUE(s.button(GameOverScreen::reviveForFanousButton).interactable);
        if (c.looksShort) {
            EXPECT_TRUE(s.press(GameOverScreen::reviveForFanousButton));
            EXPECT_TRUE(s.shortageShown()) << c.lanterns << " lanterns";
        }
    }
}

TEST(GameOverScreen, DecliningTheOfferEndsTheCountdownAtOnceAndShowsTheSummaryWithTheBestScore) {
    GameOverScene s;
    // Far above anything half a second of scrolling can score, so this run cannot be a new record.
    MyUtilities::setBestScore(1000000);
    s.die();
    s.seconds(0.5f);
    EXPECT_TRUE(s.press(GameOverScreen::declineButton));
    EXPECT_TRUE(s.resultShown());
    EXPECT_FALSE(s.screen->continueIsOn);
    EXPECT_FLOAT_EQ(s.ringFill(), 0.0f);
    // Compared again after a second of frames, to show that declining stops the countdown and does
    // not merely hide it.
    const float countdown = s.screen->countdown;
    s.seconds(1.0f);
    EXPECT_FLOAT_EQ(s.screen->countdown, countdown);
    EXPECT_TRUE(s.manager->isDead) << "declining revives nothing";
    EXPECT_EQ(s.screen->bestScoreText->text(), "Best 1000000");
    EXPECT_FALSE(s.screen->newRecordMark->activeSelf());
}

// The fresh profile has no best score to beat, so a score above zero is enough for a record. The
// best score text already shows the new figure.
TEST(GameOverScreen, ARunAboveTheBestScoreBeforeItIsMarkedAsANewRecord) {
    GameOverScene s;
    s.die();
    s.seconds(0.5f);
    ASSERT_GT(s.level->score, 0);
    EXPECT_TRUE(s.press(GameOverScreen::declineButton));
    EXPECT_TRUE(s.screen->newRecordMark->activeSelf());
    EXPECT_EQ(s.screen->bestScoreText->text(), "Best " + std::to_string(s.level->score));
}

// Every button's label stands out from its button at 4.5:1 at least, the lantern button also
// when it looks short of lanterns.
TEST(GameOverScreen, ButtonLabelsContrastWithTheirButtons) {
    GameOverScene s;
    s.die();
    // Alpha is dropped by the conversion to vec3, so the contrast is that of the plain colours.
    const auto luminance = [](const glm::vec4& c) { return engine::relativeLuminance(glm::vec3(c)); };
    for (const char* name : {GameOverScreen::reviveForFanousButton, GameOverScreen::reviveForAdButton, GameOverScreen::declineButton,
                             GameOverScreen::closeShortageButton, GameOverScreen::restartButton}) {
        engine::GameObject& button = s.button(name).gameObject();
        // Each label is held against every background its button can have. Most buttons have one;
        // the lantern button also has its short colour, whichever of the two it shows at the
        // moment.
        std::vector<glm::vec4> backs{button.getComponent<engine::UiImage>()->color};
        if (std::string_view(name) == GameOverScreen::reviveForFanousButton) backs.push_back(s.screen->reviveCoinsShortColor);
        std::vector<engine::UiText*> labels;
        button.getComponentsInChildren(labels, true);
        for (const engine::UiText* label : labels) {
            // rfind with position 0 tests whether the text starts with "<sprite". Such a label
            // draws an icon, so the contrast rule for text does not apply to it.
            if (label->text().rfind("<sprite", 0) == 0) continue;
            for (const glm::vec4& back : backs)
                EXPECT_GE(engine::contrastRatio(luminance(label->color), luminance(back)), 4.5f) << name << ": " << label->text();
        }
    }
}

// With 5 lanterns and a price of 5 the revive goes through and leaves 0. The obstacle is switched
// off but still exists, so the reference from die() can be read afterwards.
TEST(GameOverScreen, ABalanceEqualToThePriceRevivesOnTheClearedPieceAndLeavesNoLanterns) {
    GameOverScene s;
    MyUtilities::setFanous(GameOverScene::revivePrice);
    engine::GameObject& obstacle = s.die();
    // The revived run has to move at this speed again, so it is noted before the button is
    // pressed.
    const float speed = s.level->initialMovementSpeed;

    EXPECT_TRUE(s.press(GameOverScreen::reviveForFanousButton));
    EXPECT_TRUE(revived(s));
    EXPECT_EQ(MyUtilities::getFanous(), 0);
    EXPECT_EQ(s.manager->reviveCounter, 1);
    EXPECT_EQ(s.manager->fanousText, "0") << "the lantern display shows the balance after spending";
    EXPECT_FALSE(obstacle.activeSelf()) << "the piece under the fatal obstacle was emptied";
    EXPECT_FLOAT_EQ(s.level->movementSpeed, speed);
    s.seconds(offer * 2.0f);
    EXPECT_FALSE(s.screen->gameObject().activeSelf()) << "a hidden screen never runs its countdown out";
}

// Whatever the video does, the offer freezes while it plays (time scale 0) and goes on where it
// stood afterwards unless the reward revived the rider.
struct VideoOutcome {
    // Becomes the last part of the test's name.
    const char* name;
    // Whether the service reports a reward before the video closes.
    bool reward;
    // The reward's own validity flag, which finishVideo() uses only when there is a reward.
    bool valid;
    // The expected result, true only for a reward that is also valid.
    bool revives;
};

class GameOverVideo : public ::testing::TestWithParam<VideoOutcome> {};

TEST_P(GameOverVideo, TheOfferFreezesWhileTheVideoPlaysAndResumesWhereItStood) {
    const VideoOutcome& outcome = GetParam();
    GameOverScene s;
    // Plenty of lanterns, so that the refused lantern revive below can only be due to the video
    // and not to the balance.
    MyUtilities::setFanous(100);
    s.die();
    s.seconds(offer / 4.0f);
    const float countdown = s.screen->countdown;

    EXPECT_TRUE(s.press(GameOverScreen::reviveForAdButton));
    EXPECT_EQ(s.video.shows, std::vector<std::string>{"default"});
    EXPECT_FLOAT_EQ(s.engine.time().timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(s.engine.sound().masterVolume(), 0.0f);
    // Three times the whole offer passes in frames, but with time scale 0 none of it may reach the
    // countdown.
    s.seconds(offer * 3.0f);
    EXPECT_FLOAT_EQ(s.screen->countdown, countdown);
    EXPECT_TRUE(s.offerShown());
    EXPECT_TRUE(s.press(GameOverScreen::reviveForFanousButton)) << "the button still takes the tap";
    EXPECT_EQ(s.manager->reviveCounter, 0) << "but no revive happens under a playing video";
    EXPECT_EQ(MyUtilities::getFanous(), 100);

    s.finishVideo(outcome.reward, outcome.valid);
    EXPECT_FLOAT_EQ(s.engine.time().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(s.engine.sound().masterVolume(), 1.0f);
    EXPECT_EQ(s.manager->revivedForAd, outcome.revives);
    EXPECT_EQ(revived(s), outcome.revives);
    // A quarter of the offer had passed before the video, so three quarters are left. The
    // tolerance of two frames covers the frame in which the close is delivered, and the wait of
    // three quarters plus 0.1 s has to end in the summary.
    if (!outcome.revives) {
        EXPECT_TRUE(s.offerShown());
        EXPECT_NEAR(s.screen->countdown, countdown, 2.0f * GameOverScene::dt);
        s.seconds(offer * 0.75f + 0.1f);
        EXPECT_TRUE(s.resultShown());
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, GameOverVideo,
                         ::testing::Values(VideoOutcome{"ValidReward", true, true, true},
                                           VideoOutcome{"InvalidReward", true, false, false},
                                           VideoOutcome{"ClosedEarly", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A video that fails to show, or a show the service never answers, must not leave the game
// frozen and silent on the offer: sound and time come back, the countdown goes on from where
// it stood, and nothing revives the rider, not even a reward that turns up late.
class GameOverVideoThatNeverPlays : public ::testing::TestWithParam<engine::FakeRewardedVideo::ShowAnswer> {};

// Both cases must end with time and sound restored and the offer still open. Because the time
// scale is 0 during the wait, the manager's limit for an unanswered show cannot be counted in
// scaled time.
TEST_P(GameOverVideoThatNeverPlays, TheGameComesBackAndTheOfferRunsOnWithoutAReward) {
    GameOverScene s;
    MyUtilities::setFanous(100);
    s.die();
    s.seconds(offer / 4.0f);
    const float countdown = s.screen->countdown;
    // Set before the press, since the fake service has to know its answer when the show is
    // requested.
    s.video.showAnswer = GetParam();

    EXPECT_TRUE(s.press(GameOverScreen::reviveForAdButton));
    EXPECT_EQ(s.video.shows, std::vector<std::string>{"default"});
    EXPECT_FLOAT_EQ(s.engine.time().timeScale(), 0.0f);
    // A failure is reported within two frames. Without an answer, the manager first waits out
    // showAnswerSeconds, and two more frames leave room for rounding.
    const float wait = GetParam() == engine::FakeRewardedVideo::ShowAnswer::Fails
                           ? 2.0f * GameOverScene::dt
                           : game::MyTapdaqManager::showAnswerSeconds + 2.0f * GameOverScene::dt;
    s.seconds(wait);
    EXPECT_FLOAT_EQ(s.engine.time().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(s.engine.sound().masterVolume(), 1.0f);
    EXPECT_FALSE(s.ads().isShowing());
    EXPECT_TRUE(s.offerShown());
    // The countdown may already have run for a frame or two since time came back, hence the
    // slightly wider tolerance.
    EXPECT_NEAR(s.screen->countdown, countdown, 3.0f * GameOverScene::dt);

    // This reward is valid but belongs to a show that was already given up, so it must change
    // neither the rider nor the balance.
    s.finishVideo(true);
    EXPECT_FALSE(revived(s));
    EXPECT_FALSE(s.manager->revivedForAd);
    EXPECT_EQ(MyUtilities::getFanous(), 100);
    s.seconds(offer * 0.75f + 0.1f);
    EXPECT_TRUE(s.resultShown());
}

INSTANTIATE_TEST_SUITE_P(Answers, GameOverVideoThatNeverPlays,
                         ::testing::Values(engine::FakeRewardedVideo::ShowAnswer::Fails,
                                           engine::FakeRewardedVideo::ShowAnswer::NeverAnswers),
                         [](const auto& info) {
                             return info.param == engine::FakeRewardedVideo::ShowAnswer::Fails ? std::string("Fails")
                                                                                                : std::string("NeverAnswers");
                         });

// Whether the run may offer a video is settled at its first death. The unused button keeps full
// alpha, because greying is kept for the end of all offers.
TEST(GameOverScreen, WithoutAVideoAtTheFirstDeathTheVideoButtonStaysOffForTheWholeRun) {
    GameOverScene s(false);
    MyUtilities::setFanous(100);
    s.die();
    const auto& ad = s.button(GameOverScreen::reviveForAdButton);
    EXPECT_FALSE(ad.interactable);
    EXPECT_FALSE(s.press(GameOverScreen::reviveForAdButton));
    EXPECT_TRUE(s.video.shows.empty());
    for (float alpha : graphicAlphas(*s.screen->reviveAdsPanel)) EXPECT_FLOAT_EQ(alpha, 1.0f) << "switched off, not greyed";

    EXPECT_TRUE(s.press(GameOverScreen::reviveForFanousButton));
    // die() steps 30 frames before the next death, so the manager has had time to notice the ready
    // video, and the button must stay off all the same.
    s.video.setReady("default", true);
    s.die();
    EXPECT_TRUE(s.offerShown());
    EXPECT_FALSE(ad.interactable) << "a video that became ready later does not switch it on again";
    EXPECT_TRUE(s.button(GameOverScreen::reviveForFanousButton).interactable);
}

// The balance covers exactly one lantern revive. The video revive must therefore cost nothing, or
// the second revive would fail for lack of lanterns.
TEST(GameOverScreen, AfterAVideoReviveTheNextOfferHasOnlyTheLanternButton) {
    GameOverScene s;
    MyUtilities::setFanous(GameOverScene::revivePrice);
    s.die();
    EXPECT_TRUE(s.press(GameOverScreen::reviveForAdButton));
    s.finishVideo(true);
    ASSERT_TRUE(s.manager->revivedForAd);

    s.die();
    EXPECT_TRUE(s.offerShown());
    EXPECT_FALSE(s.button(GameOverScreen::reviveForAdButton).interactable);
    EXPECT_FALSE(s.press(GameOverScreen::reviveForAdButton));
    // The refused press must not reach the service, so its list of shows still has the one entry.
    EXPECT_EQ(s.video.shows.size(), 1u);
    EXPECT_TRUE(s.press(GameOverScreen::reviveForFanousButton));
    EXPECT_TRUE(revived(s));
}

// Three lantern revives and one video revive are allowed per run, the video before, between or
// after the first two lantern revives, or never. The third lantern revive ends the offers: at
// the next death there is none at all, also when the video was not used (NoVideo).
class GameOverRevives : public ::testing::TestWithParam<int> {};

// The parameter is the zero-based place of the video revive, or -1 for none. With 1, death one is
// revived by lanterns, death two by the video, deaths three and four by lanterns, and the fifth
// goes straight to the summary.
TEST_P(GameOverRevives, AfterThreeLanternRevivesTheNextDeathGoesStraightToTheSummaryGreyed) {
    const int videoAt = GetParam();
    GameOverScene s;
    // Exactly three revives' worth, 15 lanterns, so that a final balance of 0 shows that the video
    // revive was free.
    MyUtilities::setFanous(3 * GameOverScene::revivePrice);
    // Three lantern revives, plus one when a video takes part.
    const int revives = videoAt < 0 ? 3 : 4;
    for (int i = 0; i < revives; ++i) {
        s.die();
        ASSERT_TRUE(s.offerShown()) << "death " << i + 1;
        if (i == videoAt) {
            ASSERT_TRUE(s.press(GameOverScreen::reviveForAdButton));
            s.finishVideo(true);
        } else {
            ASSERT_TRUE(s.press(GameOverScreen::reviveForFanousButton));
        }
        ASSERT_TRUE(revived(s)) << "revive " << i + 1;
        s.frames(10);
    }
    EXPECT_EQ(s.manager->reviveCounter, 3);
    EXPECT_EQ(s.manager->revivedForAd, videoAt >= 0);
    EXPECT_EQ(MyUtilities::getFanous(), 0);

    s.die();
    EXPECT_FALSE(s.offerShown());
    EXPECT_TRUE(s.resultShown());
    EXPECT_FALSE(s.screen->continueIsOn);
    // Greying reaches the graphics of both panels, also of the video panel in the case where no
    // video was used.
    for (auto* panel : {s.screen->reviveAdsPanel, s.screen->reviveCoinsPanel}) {
        for (float alpha : graphicAlphas(*panel)) EXPECT_FLOAT_EQ(alpha, game::GameOverCanvasManager::greyedAlpha);
    }
    EXPECT_FALSE(s.button(GameOverScreen::reviveForAdButton).interactable);
    EXPECT_FALSE(s.button(GameOverScreen::reviveForFanousButton).interactable);
    EXPECT_EQ(s.screen->ScoreText->text(), std::to_string(s.level->score));
    EXPECT_EQ(s.screen->coinsText->text(), "+0");
    EXPECT_EQ(s.screen->fanousText->text(), "+0") << "no lanterns collected, 15 spent: never below 0";
}

INSTANTIATE_TEST_SUITE_P(VideoRevivePosition, GameOverRevives, ::testing::Values(-1, 0, 1, 2),
                         [](const auto& info) {
                             // A googletest name may not contain a minus sign, so -1 gets a word
                             // of its own. The others count from one: 1 becomes VideoAsRevive2.
                             return info.param < 0 ? std::string("NoVideo") : "VideoAsRevive" + std::to_string(info.param + 1);
                         });

// Traces the balances through two deaths. The first banks 7 coins and 2 lanterns, making 5 + 2 = 7
// lanterns, and the revive spends 5 and leaves 2. The second death banks nothing more, and after
// the restart both balances still stand at 7 coins and 2 lanterns.
TEST(GameOverScreen, RestartRebuildsTheRunWithFreshCountersAndBanksNothingAgain) {
    GameOverScene s;
    MyUtilities::setFanous(GameOverScene::revivePrice);
    // Coins and lanterns are put straight into the run's counters, because the scene's data yields
    // none to collect. The lanterns go into both the current count and the total for the whole
    // game.
    s.level->coins = 7;
    s.manager->fanous = 2;
    s.manager->collectedFanousAllGame = 2;
    s.die();
    EXPECT_EQ(MyUtilities::getCoins(), 7);
    EXPECT_EQ(MyUtilities::getFanous(), GameOverScene::revivePrice + 2);
    EXPECT_TRUE(s.press(GameOverScreen::reviveForFanousButton));
    EXPECT_FALSE(s.press(GameOverScreen::reviveForAdButton)) << "the screen is hidden after the revive";
    s.die();
    EXPECT_EQ(MyUtilities::getCoins(), 7) << "coins of the first stretch are banked once";
    EXPECT_EQ(s.screen->coinsText->text(), "+7");
    EXPECT_EQ(s.screen->fanousText->text(), "+0") << "2 collected, 5 spent";
    EXPECT_TRUE(s.press(GameOverScreen::reviveForAdButton));
    // Closed without a reward, so the offer goes on and runs out into the summary. This run has
    // now used its video, which makes the fresh offer after the restart worth checking.
    s.finishVideo(false);
    s.seconds(offer + 0.1f);
    ASSERT_TRUE(s.resultShown());
    // Read at the summary, after the run was counted, so that the restart can be shown not to
    // count it again.
    const int games = MyUtilities::getPlayedGames();
    game::MyTapdaqManager* ads = &s.ads();

    EXPECT_TRUE(s.press(GameOverScreen::restartButton));
    EXPECT_EQ(s.engine.activeSceneName(), "Game");
    // The restart replaced the scene's managers, so the pointers must be renewed before any of the
    // checks below. This also starts the new run.
    s.rebind();
    EXPECT_EQ(&s.ads(), ads) << "the advertising manager outlives the scene";
    EXPECT_EQ(s.manager->reviveCounter, 0);
    EXPECT_FALSE(s.manager->revivedForAd);
    EXPECT_EQ(s.manager->spentFanous, 0);
    EXPECT_EQ(s.manager->collectedFanousAllGame, 0);
    EXPECT_EQ(s.manager->fanous, 0);
    EXPECT_FALSE(s.manager->isDead);
    EXPECT_EQ(s.level->coins, 0);
    EXPECT_EQ(s.level->score, 0);
    EXPECT_FALSE(s.level->isGameOver);
    EXPECT_FALSE(s.screen->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(s.screen->canvasGroup->alpha, 0.0f);
    EXPECT_EQ(MyUtilities::getCoins(), 7);
    EXPECT_EQ(MyUtilities::getFanous(), 2);
    EXPECT_EQ(MyUtilities::getPlayedGames(), games);

    s.die();
    EXPECT_EQ(MyUtilities::getCoins(), 7) << "the new run banks only its own coins";
    EXPECT_EQ(MyUtilities::getFanous(), 2);
    EXPECT_TRUE(s.offerShown());
    EXPECT_TRUE(s.button(GameOverScreen::reviveForAdButton).interactable) << "the new run may use a video again";
    EXPECT_TRUE(s.press(GameOverScreen::reviveForAdButton));
    s.finishVideo(true);
    EXPECT_TRUE(revived(s));
}

// A share of time left has no value when the length is zero, so this case checks that the ring
// still reads 0 and the summary follows. The length is changed before the death, because the death
// is what starts the countdown.
TEST(GameOverScreen, AnOfferWithoutLengthGoesToTheSummaryAtItsFirstFrame) {
    GameOverScene s;
    s.screen->initialTime = 0;
    s.die();
    s.frames(1);
    EXPECT_TRUE(s.resultShown());
    EXPECT_FLOAT_EQ(s.ringFill(), 0.0f);
}

// Taps land where the buttons are drawn: nothing of the screen lies over them, and what each
// panel shows stands apart, on a phone, the desktop window and a small window alike.
class GameOverOnScreen : public ::testing::TestWithParam<glm::vec2> {};

TEST_P(GameOverOnScreen, EveryButtonTakesATapAtItsPlaceAndNothingOverlaps) {
    const glm::vec2 screen = GetParam();
    GameOverScene s;
    s.engine.input().setScreenSize(screen.x, screen.y);
    auto rectOf = [&s](const char* name) {
        engine::GameObject* object = s.engine.scene().find(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? s.engine.ui().screenRect(*object) : engine::UiRectangle{};
    };
    auto tapAt = [&](const char* name) {
        const engine::UiRectangle rect = rectOf(name);
        EXPECT_GT(rect.width, 0.0f);
        EXPECT_TRUE(rect.x >= 0.0f && rect.y >= 0.0f && rect.x + rect.width <= screen.x && rect.y + rect.height <= screen.y)
            << name << " lies off the screen";
        return s.engine.ui().click(rect.min() + rect.size() * 0.5f);
    };
    // Top to bottom, each below the one before.
    auto stacked = [&](std::initializer_list<const char*> names) {
        const char* above = nullptr;
        for (const char* name : names) {
            if (above) {
                const engine::UiRectangle a = rectOf(above);
                EXPECT_LE(a.y + a.height, rectOf(name).y + 0.01f) << above << " overlaps " << name;
            }
            above = name;
        }
    };
    s.die();
    stacked({"ContinueTitle", "CountdownRing", "Hearts", GameOverScreen::reviveForFanousButton, GameOverScreen::reviveForAdButton,
             GameOverScreen::declineButton});

    EXPECT_TRUE(tapAt(GameOverScreen::reviveForFanousButton));
    EXPECT_TRUE(s.shortageShown());
    EXPECT_TRUE(tapAt(GameOverScreen::closeShortageButton));
    EXPECT_TRUE(tapAt(GameOverScreen::reviveForAdButton));
    s.finishVideo(false);
    s.seconds(offer + 0.1f);
    ASSERT_TRUE(s.resultShown());
    stacked({"ResultTitle", "NewRecord", "ScoreLabel", "ScoreText", "BestScoreText", "CoinsText", "FanousText", "EventCollectableText",
             GameOverScreen::restartButton});
    // A summary row's figure stands beside its icon, not across a wide screen from it.
    const engine::UiRectangle coinIcon = rectOf("CoinsIcon");
    const engine::UiRectangle coins = rectOf("CoinsText");
    EXPECT_LT((coins.x + coins.width * 0.5f) - (coinIcon.x + coinIcon.width * 0.5f), coinIcon.width * 2.5f);
    EXPECT_TRUE(tapAt(GameOverScreen::restartButton));
    EXPECT_EQ(s.engine.activeSceneName(), "Game");
}

// A tall portrait screen, a wide one and a small wide one, so that the layout is tried in both
// orientations and at low resolution.
INSTANTIATE_TEST_SUITE_P(Screens, GameOverOnScreen,
                         ::testing::Values(glm::vec2(720.0f, 1600.0f), glm::vec2(1280.0f, 720.0f), glm::vec2(480.0f, 270.0f)),
                         [](const auto& info) {
                             // Gives names such as 720x1600; the casts drop the decimals, whose
                             // point a test name may not contain.
                             return std::to_string(static_cast<int>(info.param.x)) + "x" + std::to_string(static_cast<int>(info.param.y));
                         });
