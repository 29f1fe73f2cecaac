// The menu of the real "Game" scene, driven as a player drives it: by button names (as input
// scripts press them) and keys. Sections, pause, settings, the upgrade and mission panels,
// the gift, the banner, the focus, and the layout on a phone, a tall phone and a desktop window.
#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/HeadlessRunner.hpp"
#include "engine/platform/FakeDevice.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiText.hpp"
#include "engine/sound/AudioSource.hpp"
#include "game/backend/ConfigLinks.hpp"
#include "game/backend/ServerResponse.hpp"
#include "game/missions/MissionDataFile.hpp"
#include "game/shell/menus/MissionDropdownPanel.hpp"
#include "game/missions/MissionManager.hpp"
#include "game/shell/menus/MissionPanel.hpp"
#include "game/shell/menus/MissionRow.hpp"
#include "game/shell/menus/RewardPanel.hpp"
#include "game/powerups/SkillDataFile.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/shell/menus/SkillPowerupPanel.hpp"
#include "game/shell/menus/SkillRow.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/store/Prize.hpp"
#include "game/run/LevelManager.hpp"
#include "game/shell/gameover/GameOverCanvasManager.hpp"
#include "game/scenes/GameOverScreen.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/scenes/MenuScreen.hpp"
#include "game/shell/menus/MenuFocus.hpp"
#include "game/shell/menus/MenuMaanager.hpp"
#include "game/shell/menus/PopUpManager.hpp"
#include "game/shell/menus/UiSlide.hpp"
#include "game/shell/menus/UiSparkle.hpp"
#include "game/shell/sound/AudioManager.hpp"
#include "game/store/WheelManager.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

using namespace game;

namespace {

class MenuScene : public ::testing::Test {
protected:
    void SetUp() override {
        MyUtilities::useStores(preferences, credentials);
        // A returning player: a first entry opens the nickname panel over the menu.
        MyUtilities::setFirstEntry();
        device = &engine.platform().use(std::make_unique<engine::FakeDevice>());
        registerGameScenes(engine);
        engine.random().setSeed(3);
    }

    // Loads "Game"; what a test changes before the first frame goes between load and frames.
    void load() { ASSERT_TRUE(engine.loadScene("Game")); }
    // Steps have a fixed length of 1/60 second, so frames(60) is one second and the tests can
    // convert a duration into an exact frame count.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(1.0f / 60.0f);
    }
    // For tests with nothing to change between load and the first frame; the others call load()
    // and frames(1) themselves.
    void start() {
        load();
        frames(1);
    }
    // The click takes effect inside the call, so a test may check the result without stepping a
    // frame. It returns false when the click is refused, as for a button that is not interactable.
    bool press(std::string_view name) { return engine.ui().clickByName(name); }
    // Unlike a button press, a key is only recorded here and acted on in the next step, hence the
    // frame.
    void key(engine::Key k) {
        engine.input().keyPress(k);
        frames(1);
    }
    // An object under an inactive parent counts as not shown, and so does a name that finds
    // nothing. A negative check therefore passes for an absent object too.
    bool shown(std::string_view name) {
        const engine::GameObject* object = engine.scene().find(name);
        return object && object->activeInHierarchy();
    }
    // Goes through GameManager::Instance, so the scene must be loaded first.
    MenuMaanager& menu() { return *GameManager::Instance->menuManager; }
    bool scoreShown() { return menu().scoreText->gameObject().activeInHierarchy(); }
    // Looks at the section objects themselves instead of asking the menu, so two sections left
    // open together, or none, would show up in the list.
    std::vector<std::string> openSections() {
        std::vector<std::string> open;
        for (const char* name : MenuScreen::sectionNames)
            if (shown(std::string(name) + "Section")) open.push_back(name);
        return open;
    }

    // Declared before the stores because members are built in this order and destroyed in reverse:
    // the stores take its path when they are built and are gone before the directory object is.
    engine::testing::TemporaryDirectory directory;
    engine::PreferenceStore preferences{directory.path()};
    engine::CredentialStore credentials{directory.path(), engine::CredentialStore::Backend::File};
    engine::Engine engine;
    // Not owned; null until SetUp has run.
    engine::FakeDevice* device = nullptr;
};

TEST_F(MenuScene, AfterStartHomeIsOpenWithItsButtonHiddenAndTheScoreHidden) {
    start();
    EXPECT_EQ(menu().openSection(), "Home");
    // Comparing the whole list also proves that no other section was left open.
    EXPECT_EQ(openSections(), std::vector<std::string>{"Home"});
    EXPECT_FALSE(shown("Home")) << "the open section's button gives way to its selected image";
    EXPECT_TRUE(shown("HomeSelected"));
    for (const char* name : {"Missions", "Powerups", "Store", "Leaderboard", "Settings"}) {
        EXPECT_TRUE(shown(name));
        EXPECT_FALSE(shown(std::string(name) + "Selected"));
    }
    EXPECT_FALSE(scoreShown());
    EXPECT_FALSE(shown(MenuScreen::pauseButton));
    EXPECT_TRUE(shown(MenuScreen::startArea));
    EXPECT_FALSE(shown(MenuScreen::closeSectionButton));
}

TEST_F(MenuScene, PauseOpensHomeStopsTimeAndShowsTheScoreWhichOnlyLeaderboardKeeps) {
    start();
    ASSERT_TRUE(press(MenuScreen::startArea));
    frames(60);
    ASSERT_TRUE(LevelManager::Instance->isStarted);
    EXPECT_TRUE(scoreShown());
    EXPECT_FALSE(shown("Center"));
    EXPECT_FALSE(shown("BottomMenu"));
    EXPECT_EQ(menu().scoreText->text(), std::to_string(LevelManager::Instance->score));
    menu().updateScoreColor({1.0f, 0.2f, 0.2f, 1.0f});
    EXPECT_EQ(menu().scoreText->color, glm::vec4(1.0f, 0.2f, 0.2f, 1.0f));
    EXPECT_TRUE(menu().scoreParticle->isPlaying());

    ASSERT_TRUE(press(MenuScreen::pauseButton));
    EXPECT_EQ(engine.time().timeScale(), 0.0f);
    EXPECT_EQ(menu().openSection(), "Home");
    EXPECT_TRUE(scoreShown());
    EXPECT_TRUE(shown(MenuScreen::resumeButton));
    EXPECT_FALSE(shown(MenuScreen::startArea)) << "a paused run goes on with resume, not the start area";
    EXPECT_FALSE(menu().pauseButton->interactable);
    const int score = LevelManager::Instance->score;
    frames(30);
    EXPECT_EQ(LevelManager::Instance->score, score);

    // A section opened from the pause lies over the run: its buttons and counters go away.
    EXPECT_TRUE(shown("RunHud"));
    ASSERT_TRUE(press("Leaderboard"));
    EXPECT_TRUE(scoreShown());
    EXPECT_FALSE(shown("RunHud"));
    ASSERT_TRUE(press("Store"));
    EXPECT_FALSE(scoreShown());
    EXPECT_FALSE(shown(MenuScreen::pauseButton));
    ASSERT_TRUE(press(MenuScreen::closeSectionButton));
    EXPECT_EQ(menu().openSection(), "Home");
    EXPECT_TRUE(scoreShown());
    EXPECT_TRUE(shown(MenuScreen::pauseButton));

    ASSERT_TRUE(press(MenuScreen::resumeButton));
    EXPECT_FALSE(shown("Center"));
    frames(static_cast<int>(menu().resumeSeconds * 60.0f) + 2);
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
    EXPECT_TRUE(menu().pauseButton->interactable);
    frames(30);
    EXPECT_GT(LevelManager::Instance->score, score);
}

// Resume by its button, Enter (the focus is on it) or Escape: the menu goes, a countdown of
// three numbers runs over the frozen run, and the run goes on when it ends.
TEST_F(MenuScene, ResumeCountsDownOverTheFrozenRunThenGoesOn) {
    struct Way {
        const char* name;
        std::function<void()> resume;
    };
    const std::vector<Way> ways = {{"the Resume button", [this] { ASSERT_TRUE(press(MenuScreen::resumeButton)); }},
                                   {"Enter", [this] { key(engine::Key::Start); }},
                                   {"Escape", [this] { key(engine::Key::Back); }}};
    start();
    key(engine::Key::Start);
    frames(30);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        key(engine::Key::Back);
        ASSERT_TRUE(menu().paused);
        const int score = LevelManager::Instance->score;
        const auto run = [this] {
            const auto state = engine::HeadlessRunner::snapshot(engine);
            return nlohmann::json{state["scroller"], state["rider"], state["run"], state["powerups"]};
        };
        const nlohmann::json before = run();
        way.resume();
        EXPECT_FALSE(shown(MenuScreen::resumeButton));
        std::vector<int> numbers;
        int frozen = 1;
        for (; menu().paused && frozen < 600; ++frozen) {
            const int number = engine::HeadlessRunner::snapshot(engine)["menu"]["resumeCountdown"];
            if (numbers.empty() || numbers.back() != number) numbers.push_back(number);
            EXPECT_TRUE(shown("ResumeCountdown"));
            EXPECT_EQ(engine.time().timeScale(), 0.0f);
            frames(1);
        }
        EXPECT_EQ(numbers, (std::vector<int>{3, 2, 1}));
        EXPECT_NEAR(frozen, 90, 2) << "a second and a half";
        EXPECT_EQ(LevelManager::Instance->score, score);
        EXPECT_EQ(run(), before) << "the run stood still";
        EXPECT_FALSE(shown("ResumeCountdown"));
        EXPECT_EQ(engine.time().timeScale(), 1.0f);
        EXPECT_TRUE(menu().pauseButton->interactable);
        frames(30);
        EXPECT_GT(LevelManager::Instance->score, score);
    }
}

// Escape, or the window going out of sight, during the countdown pauses the run again.
TEST_F(MenuScene, EscapeOrGoingOutOfSightDuringTheCountdownPausesAgain) {
    start();
    key(engine::Key::Start);
    frames(30);
    for (const engine::Key again : {engine::Key::Back, engine::Key::Pause}) {
        SCOPED_TRACE(again == engine::Key::Back ? "Escape" : "out of sight");
        key(engine::Key::Back);
        ASSERT_TRUE(press(MenuScreen::resumeButton));
        frames(40);
        ASSERT_EQ(menu().resumeCountdown(), 2);
        key(again);
        EXPECT_TRUE(menu().paused);
        EXPECT_EQ(menu().resumeCountdown(), 0);
        EXPECT_FALSE(shown("ResumeCountdown"));
        EXPECT_TRUE(shown(MenuScreen::resumeButton));
        frames(120);
        EXPECT_TRUE(menu().paused) << "a pause stays until the player resumes";
        EXPECT_EQ(engine.time().timeScale(), 0.0f);
        ASSERT_TRUE(press(MenuScreen::resumeButton));
        frames(100);
        ASSERT_FALSE(menu().paused);
    }
}

TEST_F(MenuScene, EscapeClosesThePanelThenTheSectionPausesARunAndResumesIt) {
    start();
    ASSERT_TRUE(press("Settings"));
    ASSERT_TRUE(press(MenuScreen::howToPlayButton));
    EXPECT_TRUE(shown("HowToPlayPanel"));
    menu().showCoinsPanel();
    key(engine::Key::Back);
    EXPECT_FALSE(shown("CoinsShortagePanel")) << "the panel shown last closes first";
    EXPECT_TRUE(shown("HowToPlayPanel"));
    key(engine::Key::Back);
    EXPECT_FALSE(shown("HowToPlayPanel"));
    EXPECT_EQ(menu().openSection(), "Settings");
    key(engine::Key::Start);
    EXPECT_FALSE(LevelManager::Instance->isStarted) << "Enter starts a run from Home only";
    key(engine::Key::Back);
    EXPECT_EQ(menu().openSection(), "Home");
    key(engine::Key::Start);
    EXPECT_TRUE(LevelManager::Instance->isStarted);
    key(engine::Key::Back);
    EXPECT_TRUE(menu().paused);
    EXPECT_EQ(engine.time().timeScale(), 0.0f);
    key(engine::Key::Back);
    EXPECT_GT(menu().resumeCountdown(), 0);
    frames(92);
    EXPECT_FALSE(menu().paused);
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
}

// Music on is stored as the absence of the "MuteMusic" key: switching it off writes the key and
// switching it on again removes it.
TEST_F(MenuScene, MusicOffThenOnStoresNothingAndPlaysAgainAtOnce) {
    start();
    AudioManager& audio = *GameManager::Instance->audioManager;
    ASSERT_TRUE(audio.background->isPlaying());
    ASSERT_TRUE(press("Settings"));
    ASSERT_TRUE(press(MenuScreen::musicToggle));
    // Checked with no frame or reload in between, so the toggle has to reach the playing source
    // directly as well as the stored setting.
    EXPECT_FALSE(audio.background->isPlaying());
    EXPECT_TRUE(preferences.hasKey("MuteMusic"));
    EXPECT_EQ(engine.scene().find(MenuScreen::musicToggle)->findChild("State")->getComponent<engine::UiText>()->text(), "Off");
    ASSERT_TRUE(press(MenuScreen::musicToggle));
    EXPECT_TRUE(audio.background->isPlaying());
    EXPECT_FALSE(preferences.hasKey("MuteMusic"));
    EXPECT_TRUE(MyUtilities::hasMusic());

    ASSERT_TRUE(press(MenuScreen::soundToggle));
    EXPECT_FALSE(audio.hasSound) << "heard at once";
    ASSERT_TRUE(press(MenuScreen::vibrationToggle));
    EXPECT_FALSE(MyUtilities::hasVibration());
}

TEST_F(MenuScene, TheWheelButtonFollowsThePlayTimeAndStaysHiddenAfterAPrizeIsWon) {
    MyUtilities::addWheelTime(601.0f);
    start();
    EXPECT_TRUE(shown(MenuScreen::wheelButton)) << "ten minutes of play earned a spin";
    ASSERT_TRUE(press(MenuScreen::wheelButton));
    EXPECT_TRUE(shown("WheelPanel"));
    EXPECT_FALSE(shown("Top"));
    EXPECT_FALSE(shown("BottomMenu"));
    EXPECT_FALSE(shown(MenuScreen::wheelButton));
    ASSERT_TRUE(press(MenuScreen::closeWheelButton));
    EXPECT_TRUE(shown(MenuScreen::wheelButton)) << "not spun yet";
    EXPECT_TRUE(shown("Top"));

    ASSERT_TRUE(press(MenuScreen::wheelButton));
    Prize prize;
    prize.bonusCoins = 50;
    GameManager::Instance->wheelWinCallback(prize);
    ASSERT_TRUE(press(MenuScreen::closeWheelButton));
    EXPECT_FALSE(shown(MenuScreen::wheelButton)) << "the play time starts again from 0";
    EXPECT_TRUE(shown("BottomMenu"));

    ASSERT_TRUE(press(MenuScreen::eventLeaderboardButton));
    EXPECT_FALSE(shown("Top"));
    key(engine::Key::Back);
    EXPECT_FALSE(shown("EventLeaderboardPanel"));
    EXPECT_TRUE(shown("Top"));
}

TEST_F(MenuScene, TheLinksOpenThroughTheDeviceAndRatingPicksThePlatformsStore) {
    start();
    ASSERT_TRUE(press("Settings"));
    for (const char* name : {MenuScreen::termsButton, MenuScreen::privacyButton, MenuScreen::rateButton}) ASSERT_TRUE(press(name));
    device->setPlatform(engine::Platform::IOS);
    ASSERT_TRUE(press(MenuScreen::rateButton));
    ASSERT_EQ(device->openedUrls.size(), 4u);
    EXPECT_NE(device->openedUrls[2], device->openedUrls[3]);
    EXPECT_NE(device->openedUrls[3].find("apple"), std::string::npos);
    EXPECT_NE(device->openedUrls[2].find("google"), std::string::npos);

    // Links the server's configuration named replace the defaults from then on; an empty or
    // unknown entry changes nothing.
    ConfigLinks::keep({{"terms_url", "https://server.example/terms"},
                       {"ios_url", "https://server.example/ios"},
                       {"privacy_url", ""},
                       {"android_version", "1.0"}});
    device->openedUrls.clear();
    for (const char* name : {MenuScreen::termsButton, MenuScreen::privacyButton, MenuScreen::rateButton}) ASSERT_TRUE(press(name));
    device->setPlatform(engine::Platform::Android);
    ASSERT_TRUE(press(MenuScreen::rateButton));
    EXPECT_EQ(device->openedUrls, (std::vector<std::string>{"https://server.example/terms", "https://lanternrun.example/privacy",
                                                            "https://server.example/ios",
                                                            "https://play.google.com/store/apps/details?id=com.lanternrun.game"}));
}

// A small catalogue: the fixed prices make the edge cases of the panel plain.
std::shared_ptr<SkillDataFile> threeLevelCatalogue() {
    // One skill, so the panel has one row and rows[0] is the magnet. With two levels owned, the
    // base price of 100 doubled twice gives 400, the price of level 3.
    auto file = std::make_shared<SkillDataFile>();
    SkillData magnet;
    magnet.id = SkillName::Magnet;
    magnet.icon = "icon_magnet";
    magnet.maxLevel = 3;
    magnet.basePrice = 100;
    magnet.multiplier = 2.0f;
    magnet.timePerLevel = 2.5f;
    file->skills = {magnet};
    return file;
}

TEST_F(MenuScene, TheUpgradePanelShowsLevelsPricesAndLocksAtTheTop) {
    load();
    // SkillManager::Instance exists once the scene is loaded. Replacing the catalogue before the
    // first frame means the panel's row is made from it.
    SkillManager::Instance->skillDataFile = threeLevelCatalogue();
    preferences.setInt("Magnet", 2);
    // Enough for the 400 of level 3, with 50 left over to recognise in the balance and the panel's
    // text.
    MyUtilities::setCoins(450);
    frames(1);
    ASSERT_TRUE(press("Powerups"));
    frames(1);
    SkillPowerupPanel& panel = *GameManager::Instance->skillPowerupPanel;
    ASSERT_EQ(panel.rows.size(), 1u) << "the rows stand within one frame of the click";
    SkillRow& row = *panel.rows[0];
    // 2 of 3 levels is 66.67 percent, rounded up.
    EXPECT_EQ(row.fillBarText->text(), "67%");
    EXPECT_EQ(row.priceText->text(), "400") << "the price of level 3";
    EXPECT_EQ(row.earnedTimeText->text(), "+2.5 sec");
    EXPECT_EQ(panel.coinsText->text(), "450<sprite=0>");

    ASSERT_TRUE(press("UpgradeMagnet"));
    // From here on no frame is stepped: the click alone must update the stored level, the balance,
    // the row and the panel's coin text together.
    EXPECT_EQ(preferences.getInt("Magnet"), 3);
    EXPECT_EQ(MyUtilities::getCoins(), 50);
    EXPECT_EQ(row.fillBarText->text(), "100%");
    EXPECT_FALSE(row.upgradeButton->interactable);
    EXPECT_EQ(panel.coinsText->text(), "50<sprite=0>");
    EXPECT_FALSE(press("UpgradeMagnet")) << "locked at the top level";
}

TEST_F(MenuScene, AnUpgradeWithTooFewCoinsShowsTheShortagePanelAndChangesNothing) {
    load();
    SkillManager::Instance->skillDataFile = threeLevelCatalogue();
    preferences.setInt("Magnet", 2);
    // One coin short of 400, the edge at which the purchase must be refused.
    MyUtilities::setCoins(399);
    frames(1);
    ASSERT_TRUE(press("Powerups"));
    frames(1);
    SkillRow& row = *GameManager::Instance->skillPowerupPanel->rows[0];
    ASSERT_TRUE(press("UpgradeMagnet"));
    EXPECT_TRUE(shown("CoinsShortagePanel"));
    EXPECT_EQ(MyUtilities::getCoins(), 399);
    EXPECT_EQ(preferences.getInt("Magnet"), 2);
    EXPECT_EQ(row.fillBarText->text(), "67%");
    EXPECT_EQ(row.priceText->text(), "400");
    // Takes the centre of the upgrade button and asks what a tap there would reach. The hit must
    // exist and be something else: the panel has to block the row, not merely be drawn above it.
    const engine::UiRectangle under = engine.ui().screenRect(row.upgradeButton->gameObject());
    const auto hit = engine.ui().hitTest({under.x + under.width / 2, under.y + under.height / 2});
    ASSERT_TRUE(hit);
    EXPECT_NE(hit->button, row.upgradeButton) << "the shortage panel lies over the row";
    ASSERT_TRUE(press(MenuScreen::closeCoinsPanelButton));
    EXPECT_FALSE(shown("CoinsShortagePanel"));
}

// Needs no scene, since both functions are called on the class itself.
TEST(SkillRowTexts, PercentagesRoundUpWithoutFloatNoiseAndSecondsAreWrittenPlainly) {
    // 1 of 3 is 33.3 and must give 34, which tells rounding up from rounding to nearest. 3 of 5 is
    // the noise case: as a float 0.6 is slightly too large, so times 100 it lies just above 60 and
    // a bare ceiling would give 61.
    const struct {
        int level, maxLevel, percent;
    } levels[] = {{2, 3, 67}, {1, 3, 34}, {3, 5, 60}, {0, 5, 0}, {5, 5, 100}, {7, 10, 70}};
    for (const auto& c : levels)
        EXPECT_EQ(SkillRow::percentOf(static_cast<float>(c.level) / static_cast<float>(c.maxLevel)), c.percent)
            << c.level << " of " << c.maxLevel;
    EXPECT_EQ(SkillRow::earnedTime(2.5f), "+2.5 sec");
    // A whole number of seconds is written without a decimal part.
    EXPECT_EQ(SkillRow::earnedTime(3.0f), "+3 sec");
    EXPECT_EQ(SkillRow::earnedTime(1.5f), "+1.5 sec");
}

// Today's missions are these three; the gift gives exactly 10 coins and 2 lanterns.
class MissionMenu : public MenuScene {
protected:
    // Leaves the Missions panel open with its rows built. The stored progress already completes
    // the coin and shield missions, while the magnet one has no entry, so a single skip is all
    // that stands between the player and the gift.
    void loadWithMissions(int coins) {
        MyUtilities::setToday();
        preferences.setString("CurrentMission", "CollectCoins,TakeShield,TakeMagnet");
        preferences.setInt("CollectCoins", 150);
        preferences.setInt("TakeShield", 2);
        MyUtilities::setCoins(coins);
        load();
        // A copy, so that changing the gift's range does not alter the default list itself.
        auto list = std::make_shared<MissionDataFile>(*MissionManager::defaultList());
        list->minCoinsAmount = 10;
        // The upper bound is not included: 10 to 11 can only give 10, and 2 to 3 below can only
        // give 2, which makes the random gift exact.
        list->maxCoinsAmount = 11;
        list->minFanousAmount = 2;
        list->maxFanousAmount = 3;
        GameManager::Instance->missionManager->missionDataFile = list;
        frames(1);
        ASSERT_TRUE(press("Missions"));
        // The rows need a frame after the section opens; tests index them straight after this
        // helper.
        frames(1);
    }
    MissionPanel& panel() { return *GameManager::Instance->missionPanel; }
};

TEST_F(MissionMenu, SkippingTheLastOpenMissionUnlocksTheGiftInTheSameClick) {
    loadWithMissions(1000);
    ASSERT_EQ(panel().rows.size(), 3u);
    EXPECT_TRUE(panel().rows[0]->isDone());
    EXPECT_TRUE(panel().rows[1]->isDone());
    EXPECT_FALSE(panel().rows[2]->isDone());
    EXPECT_EQ(panel().rows[2]->descriptionText->text(), "Pick up 3 magnets");
    EXPECT_EQ(panel().rows[2]->priceText->text(), "200");
    EXPECT_TRUE(panel().giftLocked());
    EXPECT_FALSE(shown("Shine"));

    ASSERT_TRUE(press("SkipTakeMagnet"));
    EXPECT_FALSE(panel().giftLocked());
    EXPECT_TRUE(panel().claimRewardButton->interactable);
    EXPECT_TRUE(shown("Shine"));
    EXPECT_EQ(panel().gift->sprite, panel().giftEnabled);
    // 1000 less the skip price of 200.
    EXPECT_EQ(MyUtilities::getCoins(), 800);
    // This text carries the coin balance, whatever its name says.
    EXPECT_EQ(panel().fanousText->text(), "800<sprite=0>");
    EXPECT_TRUE(panel().rows[2]->isDone());
    // The row counts as done from the click on, but its bar fills over time; one second is enough
    // for it to finish.
    frames(60);
    EXPECT_FLOAT_EQ(panel().rows[2]->fillBar->fillAmount(), 1.0f) << "the skip animation fills the bar";
    // The w of a rotation is the cosine of half its angle, so below 0.999 means turned by more
    // than about 5 degrees. The absolute value is taken because a quaternion and its negative are
    // the same rotation.
    EXPECT_LT(std::abs(panel().shine->transform().localRotation().w), 0.999f) << "the shine turns while shown";
}

TEST_F(MissionMenu, AGiftRangeOfTenToElevenGivesTenAndTheGiftStaysClaimedAfterARestart) {
    loadWithMissions(1000);
    ASSERT_TRUE(press("SkipTakeMagnet"));
    // Read before the claim so that only the gift's own 2 lanterns are measured.
    const int lanterns = MyUtilities::getFanous();
    ASSERT_TRUE(press(MenuScreen::claimGiftButton));
    // 1000 - 200 for the skip + 10 from the gift.
    EXPECT_EQ(MyUtilities::getCoins(), 810);
    EXPECT_EQ(MyUtilities::getFanous(), lanterns + 2);
    EXPECT_TRUE(shown("RewardPanel"));
    EXPECT_EQ(engine.scene().find("RewardCoins")->getComponent<engine::UiText>()->text(), "+10");
    EXPECT_EQ(engine.scene().find("RewardFanous")->getComponent<engine::UiText>()->text(), "+2");
    EXPECT_TRUE(panel().giftLocked());
    EXPECT_TRUE(MyUtilities::claimedGift());
    EXPECT_TRUE(panel().giftParticles->isPlaying());
    EXPECT_FALSE(shown("Shine"));
    ASSERT_TRUE(press(MenuScreen::closeRewardButton));
    EXPECT_FALSE(shown("RewardPanel"));

    ASSERT_TRUE(press(MenuScreen::closeSectionButton));
    ASSERT_TRUE(press("Missions"));
    EXPECT_TRUE(panel().giftLocked()) << "reopened";
    // Loading the scene anew stands for the restart: its objects are rebuilt, so the claim can
    // only be known from the stored profile.
    engine.loadScene("Game");
    frames(1);
    ASSERT_TRUE(press("Missions"));
    frames(1);
    EXPECT_TRUE(panel().giftLocked()) << "after a restart";
    EXPECT_FALSE(press(MenuScreen::claimGiftButton));
}

TEST_F(MissionMenu, ASkipWithTooFewCoinsShowsTheShortagePanelAndLeavesEverything) {
    // One coin below the skip price of 200.
    loadWithMissions(199);
    ASSERT_TRUE(press("SkipTakeMagnet"));
    EXPECT_TRUE(shown("CoinsShortagePanel"));
    EXPECT_EQ(MyUtilities::getCoins(), 199);
    EXPECT_FALSE(panel().rows[2]->isDone());
    EXPECT_TRUE(panel().giftLocked());
    // No progress was ever stored for this mission, and a missing key reads as 0.
    EXPECT_EQ(preferences.getInt("TakeMagnet"), 0);
}

TEST_F(MissionMenu, TwoCompletionsWithinTheBannersTimeShowOneBannerThatSlidesInAndOut) {
    MyUtilities::setToday();
    preferences.setString("CurrentMission", "CollectCoins,TakeShield,TakeMagnet");
    // Both missions stand one step from done, at 149 of 150 and 1 of 2, so a single notify
    // completes each.
    preferences.setInt("CollectCoins", 149);
    preferences.setInt("TakeShield", 1);
    start();
    MissionDropdownPanel& banner = *GameManager::Instance->missionDropdownPanel;
    auto* slide = banner.gameObject().getComponent<UiSlide>();
    ASSERT_NE(slide, nullptr);
    MissionManager& missions = *GameManager::Instance->missionManager;
    missions.notify(MissionID::CollectCoins, -1);
    EXPECT_TRUE(banner.isShowing);
    EXPECT_TRUE(banner.panelAnimator->getBool("Show"));
    EXPECT_FALSE(banner.doneSignAnimator->getBool("Show"));
    EXPECT_EQ(banner.descriptionText->text(), "Collect 150 coins");
    frames(30);
    // Comes half a second into the first banner. It must neither restart the banner nor replace
    // its text.
    missions.notify(MissionID::TakeShield, -1);
    EXPECT_EQ(banner.shownCount, 1);
    EXPECT_EQ(banner.descriptionText->text(), "Collect 150 coins");
    EXPECT_FLOAT_EQ(slide->progress(), 1.0f) << "slid in";
    // 30 frames of the wait have already passed, so these bring the total to waitTime * 60 + 1,
    // one frame past its end, when the done sign appears.
    frames(static_cast<int>(banner.waitTime * 60) - 29);
    EXPECT_TRUE(banner.doneSignAnimator->getBool("Show"));
    frames(static_cast<int>(banner.doneAnimationTime * 60) + 1);
    EXPECT_FALSE(banner.isShowing);
    EXPECT_FALSE(banner.panelAnimator->getBool("Show"));
    // Half a second for the slide back; progress runs from 0 when out to 1 when in.
    frames(30);
    EXPECT_FLOAT_EQ(slide->progress(), 0.0f) << "slid out";
}

TEST_F(MenuScene, TabAndArrowsMoveAVisibleFocusAndEnterPressesTheFocusedButton) {
    start();
    auto* focus = engine.scene().find("FocusCanvas")->getComponent<MenuFocus>();
    ASSERT_NE(focus, nullptr);
    // Nothing is focused until a navigation key is used.
    EXPECT_EQ(focus->focused(), nullptr);
    key(engine::Key::Next);
    ASSERT_NE(focus->focused(), nullptr);
    EXPECT_TRUE(shown("FocusFrame"));
    // Tab walks every button a tap could reach and comes back round.
    const std::size_t count = focus->reachable().size();
    std::vector<std::string> seen;
    // As many steps as there are reachable buttons must end on the first again; a button skipped
    // or visited twice would end the walk elsewhere.
    for (std::size_t i = 0; i < count; ++i) {
        seen.push_back(focus->focused()->gameObject().name());
        key(engine::Key::Next);
    }
    EXPECT_EQ(focus->focused()->gameObject().name(), seen.front());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Settings"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), MenuScreen::startArea), seen.end());

    while (focus->focused()->gameObject().name() != "Missions") key(engine::Key::Next);
    key(engine::Key::Right);
    EXPECT_EQ(focus->focused()->gameObject().name(), "Powerups");
    // With a button focused, Enter presses it. Only without a focus does it start a run from Home,
    // as the end of this test shows.
    key(engine::Key::Start);
    EXPECT_EQ(menu().openSection(), "Powerups");
    EXPECT_FALSE(LevelManager::Instance->isStarted) << "Enter pressed the focused button, not the start area";

    // A panel over the focused button takes the focus at the next press, which then closes it.
    frames(1);
    focus->focus(engine.scene().find("UpgradeMagnet")->getComponent<engine::UiButton>());
    menu().showCoinsPanel();
    // The focused upgrade button is now covered, so this first Enter only moves the focus into the
    // panel and must not press what lies beneath. The second one closes the panel.
    key(engine::Key::Start);
    EXPECT_EQ(focus->focused()->gameObject().name(), MenuScreen::closeCoinsPanelButton);
    key(engine::Key::Start);
    EXPECT_FALSE(shown("CoinsShortagePanel"));

    // Powerups is still open, and Enter starts a run only from Home, so the section is closed and
    // the focus cleared first.
    key(engine::Key::Back);
    focus->focus(nullptr);
    key(engine::Key::Start);
    EXPECT_TRUE(LevelManager::Instance->isStarted);
    frames(2);
    EXPECT_FALSE(shown("FocusFrame")) << "the arrows steer while a run is in play";
}

// Going out of sight pauses a run and never resumes it; the pause and "Home" coming back over
// it put the focus on Resume, so Enter goes on with the run.
TEST_F(MenuScene, OutOfSightPausesARunAndEnterOnThePauseResumesIt) {
    start();
    auto* focus = engine.scene().find("FocusCanvas")->getComponent<MenuFocus>();
    key(engine::Key::Pause);
    EXPECT_FALSE(menu().paused) << "nothing to pause before a run";
    key(engine::Key::Start);
    ASSERT_TRUE(LevelManager::Instance->isStarted);
    frames(30);
    for (int twice = 0; twice < 2; ++twice) {
        key(engine::Key::Pause);
        EXPECT_TRUE(menu().paused);
        EXPECT_EQ(engine.time().timeScale(), 0.0f);
    }
    ASSERT_NE(focus->focused(), nullptr);
    EXPECT_EQ(focus->focused()->gameObject().name(), MenuScreen::resumeButton);
    ASSERT_TRUE(press("Store"));
    frames(1);
    key(engine::Key::Back);
    EXPECT_EQ(menu().openSection(), "Home");
    ASSERT_NE(focus->focused(), nullptr);
    EXPECT_EQ(focus->focused()->gameObject().name(), MenuScreen::resumeButton);
    key(engine::Key::Start);
    EXPECT_GT(menu().resumeCountdown(), 0);
    frames(92);
    EXPECT_FALSE(menu().paused);
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
}

// After a crash: the arrows still held from steering do not move the focus, the offer's focus
// is on turning it down, Escape turns it down and then goes home, Enter on the summary plays
// again; and back on "Home" Enter starts the run whatever tab had the focus.
TEST_F(MenuScene, GameOverKeysTurnTheOfferDownGoHomeAndPlayAgain) {
    start();
    auto* focus = engine.scene().find("FocusCanvas")->getComponent<MenuFocus>();
    key(engine::Key::Start);
    frames(30);
    LevelManager::Instance->setGameOver(nullptr);
    frames(1);
    key(engine::Key::Left);
    ASSERT_NE(focus->focused(), nullptr);
    EXPECT_EQ(focus->focused()->gameObject().name(), GameOverScreen::declineButton);
    key(engine::Key::Back);
    GameOverCanvasManager* screen = GameManager::Instance->gameOverCanvas;
    EXPECT_TRUE(screen->resultPanel->activeInHierarchy());
    ASSERT_NE(focus->focused(), nullptr);
    EXPECT_EQ(focus->focused()->gameObject().name(), GameOverScreen::restartButton);
    key(engine::Key::Back);
    EXPECT_FALSE(LevelManager::Instance->isGameOver) << "home: a fresh scene";
    EXPECT_FALSE(LevelManager::Instance->isStarted);

    frames(1);
    EXPECT_FALSE(LevelManager::Instance->isStarted) << "home waits for the player";
    focus = engine.scene().find("FocusCanvas")->getComponent<MenuFocus>();
    ASSERT_TRUE(press("Store"));
    focus->focus(engine.scene().find("Home")->getComponent<engine::UiButton>());
    key(engine::Key::Start);
    EXPECT_EQ(menu().openSection(), "Home");
    key(engine::Key::Start);
    EXPECT_TRUE(LevelManager::Instance->isStarted) << "Enter on Home starts the run";
    frames(30);
    LevelManager::Instance->setGameOver(nullptr);
    frames(1);
    key(engine::Key::Back);
    key(engine::Key::Start);
    EXPECT_FALSE(LevelManager::Instance->isGameOver) << "Enter on the summary plays again";
    frames(1);
    EXPECT_TRUE(LevelManager::Instance->isStarted) << "straight into the new run";
    EXPECT_FALSE(shown(MenuScreen::startArea));
    EXPECT_TRUE(shown(MenuScreen::pauseButton));
    EXPECT_FALSE(preferences.hasKey(MyUtilities::PLAYAGAIN)) << "the ask is taken";
}

TEST_F(MenuScene, ThePopupHolderShowsOneAtATimeAndKeepsItAcrossALoad) {
    start();
    PopUpManager* popups = PopUpManager::Instance;
    ASSERT_NE(popups, nullptr);
    popups->show("ignored");
    engine::GameObject* first = popups->currentPopup;
    ASSERT_NE(first, nullptr);
    // A second request while a popup is up changes nothing: the pointer must stay the same.
    popups->show("again");
    EXPECT_EQ(popups->currentPopup, first);
    engine.loadScene("Game");
    frames(1);
    // Comparing addresses shows that the holder and its card are the same objects after the load,
    // not new ones built by it.
    EXPECT_EQ(PopUpManager::Instance, popups);
    EXPECT_EQ(popups->currentPopup, first);
    EXPECT_FALSE(first->isDestroyed());
    popups->hide();
    // The card is removed during the next frame, not inside hide(). The search by name then
    // confirms that the object is gone, not just the pointer cleared.
    frames(1);
    EXPECT_EQ(popups->currentPopup, nullptr);
    EXPECT_EQ(engine.scene().find("PopupCard"), nullptr);
}

// Every view of the menu, on a phone, a tall phone and a desktop window: the buttons a tap can
// reach lie on the screen, apart from each other, and on a phone are at least 44 points (a
// 720-pixel-wide phone has two pixels a point, a 1080-pixel one three); texts stay on screen.
struct Screen {
    // A pixelsPerPoint of 0 marks a screen without a touch-size rule, as for the desktop window.
    float width, height, pixelsPerPoint;
};

// Lower-case words joined by dots and nothing else, as the table's keys are written.
bool looksLikeKey(const std::string& text) {
    // "menu.section.Home" matches, since capitals are allowed after the first letter. "+2.5 sec"
    // does not: it starts with a sign and holds a space. The empty test must come before front(),
    // and the casts keep islower and isalnum defined for bytes above 127, which a plain char may
    // hold as negative.
    return !text.empty() && std::islower(static_cast<unsigned char>(text.front())) && text.find('.') != std::string::npos &&
           std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || std::isalnum(static_cast<unsigned char>(c)); });
}

class MenuLayout : public MenuScene, public ::testing::WithParamInterface<Screen> {};

TEST_P(MenuLayout, ControlsAreOnScreenApartAndLargeEnoughInEveryView) {
    const Screen s = GetParam();
    engine.input().setScreenSize(s.width, s.height);
    MyUtilities::setCoins(0);
    start();
    menu().showWheelButton();
    struct View {
        const char* name;
        std::function<void()> open;
    };
    const std::vector<View> views = {
        {"home", [] {}},
        {"missions", [this] { press("Missions"); }},
        {"powerups", [this] { press("Powerups"); }},
        {"store", [this] { press("Store"); }},
        {"leaderboard", [this] { press("Leaderboard"); }},
        {"settings", [this] { press("Settings"); }},
        {"how to play", [this] { press("Settings"); press(MenuScreen::howToPlayButton); }},
        {"coins panel", [this] { menu().showCoinsPanel(); }},
        {"wheel", [this] { press(MenuScreen::wheelButton); }},
        {"event leaderboard", [this] { press(MenuScreen::eventLeaderboardButton); }},
        {"reward", [this] { GameManager::Instance->missionPanel->rewardPanel->show(150, 2); }},
        {"running", [this] { press(MenuScreen::startArea); }},
        {"pause", [this] { press(MenuScreen::pauseButton); }},
    };
    for (const View& view : views) {
        view.open();
        frames(2);
        std::vector<std::pair<std::string, engine::UiRectangle>> controls;
        for (const engine::UiDrawItem& item : engine.ui().drawList()) {
            const engine::UiRectangle full = engine.ui().screenRect(*item.object);
            // In a scrolling list only the part inside the list's view is on the screen; a
            // control's size is still its whole size.
            engine::UiRectangle r = full;
            if (item.clipped) {
                const float x0 = std::max(full.x, item.clip.x), y0 = std::max(full.y, item.clip.y);
                const float x1 = std::min(full.x + full.width, item.clip.x + item.clip.width);
                const float y1 = std::min(full.y + full.height, item.clip.y + item.clip.height);
                if (x1 <= x0 || y1 <= y0) continue;
                r = {x0, y0, x1 - x0, y1 - y0};
            }
            if (item.text && !item.text->text().empty()) {
                // A key the strings table lacks shows as itself: "menu.section.Home".
                EXPECT_FALSE(looksLikeKey(item.text->text()))
                    << view.name << ": " << item.object->name() << " shows " << item.text->text();
                EXPECT_GE(r.x, -1.0f) << view.name << ": text " << item.object->name();
                EXPECT_LE(r.x + r.width, s.width + 1.0f) << view.name << ": text " << item.object->name();
            }
            if (!item.button) continue;
            const auto hit = engine.ui().hitTest({r.x + r.width / 2, r.y + r.height / 2});
            if (!hit || hit->button != item.button) continue;
            controls.emplace_back(item.object->name(), r);
            EXPECT_GE(r.x, -1.0f) << view.name << ": " << item.object->name();
            EXPECT_GE(r.y, -1.0f) << view.name << ": " << item.object->name();
            EXPECT_LE(r.x + r.width, s.width + 1.0f) << view.name << ": " << item.object->name();
            EXPECT_LE(r.y + r.height, s.height + 1.0f) << view.name << ": " << item.object->name();
            if (s.pixelsPerPoint > 0.0f && item.object->name() != MenuScreen::startArea) {
                EXPECT_GE(std::min(full.width, full.height) / s.pixelsPerPoint, 44.0f - 0.01f) << view.name << ": " << item.object->name();
            }
        }
        EXPECT_FALSE(controls.empty()) << view.name;
        for (std::size_t i = 0; i < controls.size(); ++i)
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                const auto& [a, ra] = controls[i];
                const auto& [b, rb] = controls[j];
                const float w = std::min(ra.x + ra.width, rb.x + rb.width) - std::max(ra.x, rb.x);
                const float h = std::min(ra.y + ra.height, rb.y + rb.height) - std::max(ra.y, rb.y);
                EXPECT_FALSE(w > 1.0f && h > 1.0f) << view.name << ": " << a << " overlaps " << b;
            }
        // Back to "Home" (the run, once started, stays on and is paused next).
        if (view.name == std::string("running")) continue;
        key(engine::Key::Back);
        key(engine::Key::Back);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuLayout,
                         ::testing::Values(Screen{720, 1280, 2.0f}, Screen{1080, 2340, 3.0f}, Screen{1280, 720, 0.0f}),
                         [](const auto& info) {
                             // Gives names such as "720x1280". The casts matter: to_string on a
                             // float would write "720.000000", and a test name may not contain a
                             // dot.
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
