#include "engine/core/Log.hpp"
#include "game/store/ItemOwnership.hpp"
#include "tests/game/profile/ProfileFixture.hpp"

#include <cmath>
#include <limits>
#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace game;
using game::testing::ProfileFixture;

namespace {

// Keys that must be absent after a fresh install has been read. A getter for a new key is covered
// only once that key is listed here.
const std::vector<std::string_view> profileKeys{
    "Coins",   "Fanous",        "ramadan",      "BestScore",  "PlayedGames",      "FirstEntry", "Name",
    "MuteMusic", "MuteSound",   "StopVibration", "CurrentBoard", "CurrentCharacter", "Today",   "Gift",
    "WheelTime", "GoldenNoteTime", "playerToken", "Platform_id"};

using MyUtilitiesProfile = ProfileFixture;

// The getters run first and the key loop last, so a getter that stored its default while reading
// would leave a key behind and fail.
TEST_F(MyUtilitiesProfile, AFreshInstallReadsTheDefaultsAndCreatesNoKey) {
    EXPECT_EQ(MyUtilities::getCoins(), 0);
    EXPECT_EQ(MyUtilities::getFanous(), 0);
    EXPECT_EQ(MyUtilities::getEventCollectable(), 0);
    EXPECT_EQ(MyUtilities::getBestScore(), 0);
    EXPECT_EQ(MyUtilities::getPlayedGames(), 0);
    EXPECT_EQ(MyUtilities::getName(), "Player");
    EXPECT_TRUE(MyUtilities::isFirstEntry());
    EXPECT_TRUE(MyUtilities::hasMusic());
    EXPECT_TRUE(MyUtilities::hasSound());
    EXPECT_TRUE(MyUtilities::hasVibration());
    EXPECT_EQ(MyUtilities::getCurrentBoard(), Board::Carpet);
    EXPECT_EQ(MyUtilities::getCurrentCharacter(), Character::Male1);
    EXPECT_EQ(MyUtilities::getToday(), "");
    EXPECT_FALSE(MyUtilities::isToday());
    EXPECT_FALSE(MyUtilities::claimedGift());
    EXPECT_EQ(MyUtilities::getWheelTime(), 0.0f);
    EXPECT_EQ(MyUtilities::getGoldenNoteTime(), 0.0f);
    EXPECT_FALSE(MyUtilities::hasPlayerToken());
    EXPECT_EQ(MyUtilities::getPlatformId(), "");
    EXPECT_FALSE(ItemOwnership::isOwned(Board::Carpet));
    for (auto key : profileKeys) EXPECT_FALSE(preferences->hasKey(key)) << key;
}

TEST_F(MyUtilitiesProfile, CurrenciesCountersAndBestScore) {
    MyUtilities::earnCoins(120);
    MyUtilities::spendCoins(200);
    EXPECT_EQ(MyUtilities::getCoins(), -80) << "callers test the balance; the store does not";
    // 3 + 2 - 1 = 4. The raw read pins the key name, which saved profiles depend on.
    MyUtilities::setFanous(3);
    MyUtilities::earnFanous(2);
    MyUtilities::spendFanous(1);
    EXPECT_EQ(MyUtilities::getFanous(), 4);
    EXPECT_EQ(preferences->getInt("Fanous"), 4);
    MyUtilities::setEventCollectable(5);
    MyUtilities::earnEventCollectable(2);
    EXPECT_EQ(preferences->getInt("ramadan"), 7);
    MyUtilities::incrementGamesPlayed();
    MyUtilities::incrementGamesPlayed();
    EXPECT_EQ(MyUtilities::getPlayedGames(), 2);

    // A missing best score counts as 0: -5 loses to it, while 0 ties and is stored. getBestScore()
    // reads 0 in both cases, so only the presence of the key tells them apart.
    MyUtilities::setBestScore(-5);
    EXPECT_FALSE(preferences->hasKey("BestScore")) << "a negative score on a fresh install is not stored";
    MyUtilities::setBestScore(0);
    EXPECT_TRUE(preferences->hasKey("BestScore"));
    MyUtilities::setBestScore(500);
    MyUtilities::setBestScore(300);
    EXPECT_EQ(MyUtilities::getBestScore(), 500);
    MyUtilities::setBestScore(500);
    EXPECT_EQ(MyUtilities::getBestScore(), 500);
}

// Balances and counters stop at the ends of the 32-bit range instead of wrapping round.
TEST_F(MyUtilitiesProfile, BalancesAndCountersSaturateAtTheirLimits) {
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
    struct Case {
        const char* key;
        std::int32_t before;
        void (*change)();
        std::int32_t after;
    };
    const Case cases[] = {
        {"Coins", most, [] { MyUtilities::earnCoins(14); }, most},
        {"Coins", 500, [] { MyUtilities::earnCoins(most); }, most},
        {"Coins", -5, [] { MyUtilities::spendCoins(most); }, least},
        {"Fanous", most - 1, [] { MyUtilities::earnFanous(3); }, most},
        {"Fanous", least, [] { MyUtilities::spendFanous(1); }, least},
        {"ramadan", most, [] { MyUtilities::earnEventCollectable(5); }, most},
        {"PlayedGames", most, [] { MyUtilities::incrementGamesPlayed(); }, most},
        {"Coins", 71, [] { MyUtilities::earnCoins(330); }, 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " from " + std::to_string(c.before));
        preferences->setInt(c.key, c.before);
        c.change();
        EXPECT_EQ(preferences->getInt(c.key), c.after);
    }
}

TEST_F(MyUtilitiesProfile, SettingsAreThePresenceOfAKeyAndToggleBack) {
    struct Toggle {
        std::string_view key;
        void (*toggle)();
        bool (*isOn)();
    };
    // Plain function pointers fit because these members are static and work on the stores that
    // were bound last.
    const std::vector<Toggle> toggles{{"MuteMusic", MyUtilities::toggleMusic, MyUtilities::hasMusic},
                                      {"MuteSound", MyUtilities::toggleSound, MyUtilities::hasSound},
                                      {"StopVibration", MyUtilities::toggleVibration, MyUtilities::hasVibration}};
    for (const auto& t : toggles) {
        t.toggle();
        EXPECT_FALSE(t.isOn()) << t.key;
        EXPECT_TRUE(preferences->hasKey(t.key));
        // The fallback of 7 differs from the stored value, so reading 0 proves that an entry
        // exists.
        EXPECT_EQ(preferences->getInt(t.key, 7), 0);
        // The second toggle must remove the key, not store another value, because its presence
        // alone means "off".
        t.toggle();
        EXPECT_TRUE(t.isOn()) << t.key;
        EXPECT_FALSE(preferences->hasKey(t.key));
    }
}

TEST_F(MyUtilitiesProfile, BoardAndCharacterAreStoredByNameAndUnknownNamesReadAsTheDefaults) {
    MyUtilities::setCurrentBoard(Board::CXarpetDots);
    EXPECT_EQ(preferences->getString("CurrentBoard"), "CXarpetDots");
    EXPECT_EQ(MyUtilities::getCurrentBoard(), Board::CXarpetDots);
    MyUtilities::setCurrentCharacter(Character::Female2);
    EXPECT_EQ(MyUtilities::getCurrentCharacter(), Character::Female2);

    // One name lacks the X of the real member and the other has the wrong case, and matching is
    // exact. The values stored just before were not the defaults, so reading a default here cannot
    // be a leftover.
    preferences->setString("CurrentBoard", "CarpetDots");
    preferences->setString("CurrentCharacter", "male1");
    EXPECT_EQ(MyUtilities::getCurrentBoard(), Board::Carpet);
    EXPECT_EQ(MyUtilities::getCurrentCharacter(), Character::Male1);
}

TEST_F(MyUtilitiesProfile, TheDayGiftWheelAndGoldenNote) {
    setLocalDate(2026, 3, 7);
    // Month first, two digits each for month and day, with spaces around the slashes.
    EXPECT_EQ(MyUtilities::dayText(), "03 / 07 / 2026");
    EXPECT_FALSE(MyUtilities::isToday());
    MyUtilities::setToday();
    EXPECT_TRUE(MyUtilities::isToday());
    // 23:00 on the same day still matches, and 00:00 one hour later does not: the date decides,
    // not the hours elapsed.
    setLocalDate(2026, 3, 7, 23);
    EXPECT_TRUE(MyUtilities::isToday());
    setLocalDate(2026, 3, 8, 0);
    EXPECT_FALSE(MyUtilities::isToday()) << "the day changes at local midnight";

    // Resetting something that was never set must not create its key.
    MyUtilities::resetGift();
    MyUtilities::resetWheel();
    EXPECT_FALSE(preferences->hasKey("Gift"));
    EXPECT_FALSE(preferences->hasKey("WheelTime"));
    MyUtilities::claimGift();
    EXPECT_TRUE(MyUtilities::claimedGift());
    MyUtilities::resetGift();
    EXPECT_FALSE(MyUtilities::claimedGift());
    MyUtilities::addWheelTime(30.5f);
    MyUtilities::addWheelTime(10.0f);
    EXPECT_FLOAT_EQ(MyUtilities::getWheelTime(), 40.5f);
    MyUtilities::resetWheel();
    EXPECT_EQ(MyUtilities::getWheelTime(), 0.0f);
    MyUtilities::setGoldeNoteTime(12.25f);
    EXPECT_FLOAT_EQ(MyUtilities::getGoldenNoteTime(), 12.25f);
}

TEST_F(MyUtilitiesProfile, TheTokenLivesOnlyInTheCredentialStoreAndALegacyCopyMovesThereOnce) {
    // The capture starts before the first token call, so the loop below also sees what saving a
    // token logs.
    engine::LogCapture log;
    MyUtilities::setPlayerToken("secret-token-value");
    EXPECT_TRUE(MyUtilities::hasPlayerToken());
    EXPECT_FALSE(preferences->hasKey("playerToken"));

    // Plants a token under the plain key while the credential store already holds another. The
    // move happens during reopen(), before a token getter runs, and the planted copy replaces the
    // stored one.
    preferences->setString("playerToken", "left-by-an-old-install");
    reopen();
    EXPECT_FALSE(preferences->hasKey("playerToken"));
    EXPECT_EQ(MyUtilities::getPlayerToken(), "left-by-an-old-install");
    // Nothing is left to move this time, and the missing plain key must not clear the token.
    reopen();
    EXPECT_EQ(MyUtilities::getPlayerToken(), "left-by-an-old-install");

    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find("secret-token-value"), std::string::npos);
        EXPECT_EQ(line.text.find("left-by-an-old-install"), std::string::npos);
    }
    // Reads the raw file instead of asking the store, which would miss text that stays in the file
    // without a key.
    std::ifstream plain(preferences->file(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(plain)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("left-by-an-old-install"), std::string::npos);
}

TEST_F(MyUtilitiesProfile, OwnershipIsThePresenceOfTheMemberName) {
    ItemOwnership::markOwned(Board::CXarpetDots);
    // Marking twice is harmless: the value stays 1 and does not count up.
    ItemOwnership::markOwned(Board::CXarpetDots);
    ItemOwnership::markOwned(Character::Female1);
    EXPECT_TRUE(ItemOwnership::isOwned(Board::CXarpetDots));
    EXPECT_EQ(preferences->getInt("CXarpetDots"), 1);
    EXPECT_TRUE(ItemOwnership::isOwned(Character::Female1));
    EXPECT_FALSE(ItemOwnership::isOwned(Board::Carpet));
}

// The writer runs in a child process; the parent plays the next launch.
TEST_F(MyUtilitiesProfile, ValuesWrittenByOneProcessAreReadByTheNextEvenAfterKill9) {
    // Both passes share one directory, so the second child builds on the first: 40 coins, then 40
    // + 5 = 45. Music is off after one toggle and on again after two.
    for (const bool killed : {false, true}) {
        // The child sends one byte once its values are written, so the parent cannot kill it
        // before that.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            // The child opens its own stores instead of using the objects copied by fork(), so it
            // starts from what the earlier pass left on disk.
            engine::PreferenceStore childPreferences(directory.path());
            engine::CredentialStore childCredentials(directory.path(), engine::CredentialStore::Backend::File);
            MyUtilities::useStores(childPreferences, childCredentials);
            MyUtilities::earnCoins(killed ? 5 : 40);
            MyUtilities::setCurrentBoard(killed ? Board::Bouza : Board::Fire);
            MyUtilities::toggleMusic();
            MyUtilities::setPlayerToken(killed ? "second" : "first");
            const char done = 'x';
            (void)!write(ready[1], &done, 1);
            // Endless writes make it likely that the kill lands in the middle of one.
            if (killed)
                for (;;) MyUtilities::addWheelTime(1.0f);
            // _exit() runs no destructors or exit handlers, so the values must already have been
            // handed to the system, and the child does not run on into the parent's test.
            _exit(0);
        }
        // With its own write end still open, the parent would block in read() forever if the child
        // died before writing. Closed, read() returns 0 and the assertion fails.
        close(ready[1]);
        char signal = 0;
        ASSERT_EQ(read(ready[0], &signal, 1), 1);
        close(ready[0]);
        if (killed) {
            usleep(20000);
            kill(child, SIGKILL);
        }
        int status = 0;
        // Waiting also ensures that the child is gone before reopen() reads the directory.
        waitpid(child, &status, 0);
        reopen();
        EXPECT_EQ(MyUtilities::getCoins(), killed ? 45 : 40);
        EXPECT_EQ(MyUtilities::getCurrentBoard(), killed ? Board::Bouza : Board::Fire);
        EXPECT_EQ(MyUtilities::hasMusic(), killed) << "toggled once per child";
        EXPECT_EQ(MyUtilities::getPlayerToken(), killed ? "second" : "first");
        if (killed) {
            const float wheel = MyUtilities::getWheelTime();
            // Zero passes too, so the check does not depend on how many writes got through before
            // the kill.
            EXPECT_EQ(wheel, std::floor(wheel)) << "each write added one whole second; none is torn";
        }
    }
}

TEST(ItemNames, EnumerationsMatchTheirStorageNamesByteForByte) {
    // The cast needs the enumerators to run from 0 without gaps, in the same order as boardNames.
    for (std::size_t i = 0; i < boardNames.size(); ++i) {
        const auto board = static_cast<Board>(i);
        EXPECT_EQ(boardFromName(boardName(board)), board);
    }
    EXPECT_EQ(boardNames.size(), 29u);
    EXPECT_EQ(boardName(Board::CXarpetDots), "CXarpetDots");
    // Pins a position in the middle, so an enumerator inserted before it is noticed.
    EXPECT_EQ(static_cast<int>(Board::CXarpetDots), 14);
    EXPECT_EQ(boardName(Board::Bouza), "Bouza");
    // A near miss or another letter case gives nullopt, not the closest board.
    EXPECT_EQ(boardFromName("CarpetDots"), std::nullopt);
    EXPECT_EQ(boardFromName("carpet"), std::nullopt);
    EXPECT_EQ(characterName(Character::Female2), "Female2");
    EXPECT_EQ(characterFromName("Female3"), std::nullopt);
    for (std::size_t i = 0; i < characterNames.size(); ++i)
        EXPECT_EQ(characterFromName(characterNames[i]), static_cast<Character>(i));
}

}  // namespace
