// The game-over screen inside the real "Game" scene: built with it, reachable by its button
// names, and restarting into a fresh "Game" with the advertising manager kept.
#include "tests/game/shell/GameOverFixture.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/platform/FakeRewardedVideo.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/scenes/GameOverScreen.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/shell/gameover/GameOverCanvasManager.hpp"
#include "game/shell/ads/MyTapdaqManager.hpp"

#include <gtest/gtest.h>

using game::GameManager;
using game::GameOverScreen;
using game::LevelManager;
using game::MyUtilities;

TEST(GameOverInGameScene, TheGameSceneOffersARevivePlaysTheVideoAndRestartsFresh) {
    gameovertest::TestProfile profile;
    engine::Engine e;
    auto& video = e.platform().use(std::make_unique<engine::FakeRewardedVideo>());
    game::registerGameScenes(e);
    ASSERT_TRUE(e.loadScene("Game"));
    auto frames = [&e](int n) {
        for (int i = 0; i < n; ++i) e.step(1.0f / 60.0f);
    };
    frames(1);
    video.raiseConfigLoaded();
    video.setReady("default", true);
    frames(1);
    game::MyTapdaqManager* ads = game::MyTapdaqManager::Instance;
    ASSERT_NE(ads, nullptr);
    ASSERT_TRUE(ads->isReady);
    ASSERT_NE(GameManager::Instance, nullptr);
    game::GameOverCanvasManager* screen = GameManager::Instance->gameOverCanvas;
    ASSERT_EQ(screen->gameObject().name(), GameOverScreen::rootName);
    EXPECT_FALSE(screen->gameObject().activeSelf());

    GameManager::Instance->startGame();
    frames(60);
    LevelManager::Instance->setGameOver(nullptr);
    EXPECT_TRUE(screen->ContinuePanel->activeInHierarchy());
    EXPECT_TRUE(e.ui().clickByName(GameOverScreen::reviveForAdButton));
    EXPECT_EQ(e.time().timeScale(), 0.0f);
    video.raiseRewardValidated({.amount = 1, .name = "Revive", .tag = "default", .valid = true, .customJson = "{}"});
    video.raiseClosed({.rewardedVideo = true, .tag = "default"});
    frames(1);
    EXPECT_TRUE(GameManager::Instance->revivedForAd);
    EXPECT_FALSE(LevelManager::Instance->isGameOver);
    EXPECT_FALSE(screen->gameObject().activeSelf());

    frames(60);
    LevelManager::Instance->setGameOver(nullptr);
    EXPECT_FALSE(e.ui().clickByName(GameOverScreen::reviveForAdButton)) << "one video revive per run";
    EXPECT_TRUE(e.ui().clickByName(GameOverScreen::reviveForFanousButton));
    EXPECT_TRUE(screen->fanousShortagePanel->activeInHierarchy());
    EXPECT_TRUE(e.ui().clickByName(GameOverScreen::closeShortageButton));
    frames(60 * (GameOverScreen::offerSeconds + 1));
    ASSERT_TRUE(screen->resultPanel->activeInHierarchy());
    const int coins = MyUtilities::getCoins();

    EXPECT_TRUE(e.ui().clickByName(GameOverScreen::restartButton));
    EXPECT_EQ(e.activeSceneName(), "Game");
    EXPECT_EQ(game::MyTapdaqManager::Instance, ads);
    ASSERT_NE(GameManager::Instance, nullptr);
    EXPECT_FALSE(GameManager::Instance->revivedForAd);
    EXPECT_EQ(GameManager::Instance->reviveCounter, 0);
    EXPECT_FALSE(GameManager::Instance->gameOverCanvas->gameObject().activeSelf());
    EXPECT_EQ(LevelManager::Instance->coins, 0);
    frames(10);
    EXPECT_EQ(MyUtilities::getCoins(), coins);
    EXPECT_EQ(e.scene().find(GameOverScreen::rootName), nullptr) << "hidden again";
}
