#include "engine/core/Log.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/backend/ProgressSync.hpp"
#include "game/backend/ServerComponent.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/profile/PlayerData.hpp"
#include "game/store/ItemOwnership.hpp"
#include "tests/game/profile/ProfileFixture.hpp"
#include "tests/support/BackendTestSetup.hpp"
#include "tests/support/CaptureServer.hpp"

#include <gtest/gtest.h>

using namespace game;
using game::testing::ProfileFixture;

namespace {

TEST(PlayerDataText, IsCompactJsonWithItsFourMembersInOrder) {
    // An empty record still writes all four members. The comparison is by exact text, so member
    // order and the lack of spaces count.
    EXPECT_EQ(PlayerData{}.toText(), R"({"coins":0,"specialCurrency":0,"purchasedBoards":[],"purchasedCharacters":[]})");
    // A negative balance and the largest int must both survive the trip to text and back.
    PlayerData record{-5, 2147483647, {"Carpet", "CapretSwan"}, {"Female2"}};
    EXPECT_EQ(record.toText(),
              R"({"coins":-5,"specialCurrency":2147483647,"purchasedBoards":["Carpet","CapretSwan"],"purchasedCharacters":["Female2"]})");
    const auto back = PlayerData::fromText(record.toText());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->purchasedBoards, record.purchasedBoards);
    EXPECT_EQ(back->specialCurrency, record.specialCurrency);
}

TEST(PlayerDataText, ReadsMembersByNameAndRefusesWhatIsNoRecord) {
    // Order and spacing do not matter, unknown members are skipped, and missing ones keep their
    // defaults.
    const auto partial = PlayerData::fromText(R"({ "purchasedCharacters" : ["Male2"], "other": 1, "coins": 9 })");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->coins, 9);
    EXPECT_EQ(partial->specialCurrency, 0);
    EXPECT_TRUE(partial->purchasedBoards.empty());
    EXPECT_EQ(partial->purchasedCharacters, std::vector<std::string>{"Male2"});
    // One faulty member refuses the whole record instead of falling back to a default. The cases
    // include a fraction, a number above the int limit of 2147483647, a string where a list
    // belongs and a number inside a list.
    for (const char* bad : {"", "null", "[1]", "\"text\"", R"({"coins":"9"})", R"({"coins":1.5})",
                            R"({"coins":9999999999})", R"({"purchasedBoards":"Carpet"})", R"({"purchasedBoards":[1]})"})
        EXPECT_FALSE(PlayerData::fromText(bad)) << bad;
}

using ProgressMerge = ProfileFixture;

TEST_F(ProgressMerge, AHigherBalanceWinsAndOwnedItemsAreOnlyAdded) {
    MyUtilities::setCoins(100);
    MyUtilities::setFanous(3);
    ItemOwnership::markOwned(Board::Bird);
    // Each balance is compared by itself: coins go from 100 to 250 while lanterns stay at 3
    // against 1. Bird is already owned and may be repeated.
    MyUtilities::parseProgress(
        R"({"coins":250,"specialCurrency":1,"purchasedBoards":["Bird","CapretSwan"],"purchasedCharacters":["Female1"]})");
    EXPECT_EQ(MyUtilities::getCoins(), 250) << "the server's higher balance merges in";
    EXPECT_EQ(MyUtilities::getFanous(), 3) << "a lower one does not lower the device";
    EXPECT_TRUE(ItemOwnership::isOwned(Board::Bird));
    EXPECT_TRUE(ItemOwnership::isOwned(Board::CapretSwan));
    EXPECT_TRUE(ItemOwnership::isOwned(Character::Female1));

    // This record has an empty board list and no character list, and neither takes an item away.
    MyUtilities::parseProgress(R"({"coins":250,"specialCurrency":9,"purchasedBoards":[]})");
    EXPECT_EQ(MyUtilities::getCoins(), 250) << "equal stays";
    EXPECT_EQ(MyUtilities::getFanous(), 9);
    EXPECT_TRUE(ItemOwnership::isOwned(Board::CapretSwan)) << "items missing from the record stay owned";
}

TEST_F(ProgressMerge, EmptyBrokenOrForeignRecordsChangeNothingTheyShouldNot) {
    MyUtilities::setCoins(40);
    // The last text is valid JSON with a balance above 40, but as a string, so a lenient reader
    // would raise the coins.
    for (const char* text : {"", "not json", "[]", R"({"coins":"999"})"}) MyUtilities::parseProgress(text);
    EXPECT_EQ(MyUtilities::getCoins(), 40);

    // Names that are no board or character would land on the profile's own keys.
    MyUtilities::setFanous(12);
    // Ownership is the value 1 stored under the item's name, so an unfiltered "Coins" would turn
    // the balance of 40 into 1.
    MyUtilities::parseProgress(R"({"purchasedBoards":["Coins","Fanous","NoSuchBoard"],"purchasedCharacters":["FirstEntry"]})");
    EXPECT_EQ(MyUtilities::getCoins(), 40);
    EXPECT_EQ(MyUtilities::getFanous(), 12);
    EXPECT_TRUE(MyUtilities::isFirstEntry());
    EXPECT_FALSE(preferences->hasKey("NoSuchBoard"));
}

class ProgressUpload : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        ServerComponent::ensure(engine);
        ProgressSync::connect();
    }
    std::vector<testsupport::CapturedRequest> uploads() {
        std::vector<testsupport::CapturedRequest> found;
        for (const auto& request : server.requests())
            if (request.method == "POST" && request.path() == "//api/v1/user/progress") found.push_back(request);
        return found;
    }
    static std::string progressOf(const testsupport::CapturedRequest& request) {
        for (const auto& [name, value] : request.form())
            if (name == "progress") return value;
        return "(none)";
    }

    // The declaration order matters: the server must exist before its base URL is taken, and the
    // engine, declared last, is destroyed first while the server still runs.
    testsupport::CaptureServer server;
    testsupport::ScopedServerSettings online{server.baseUrl()};
    engine::Engine engine;
};

TEST_F(ProgressUpload, EveryEarnAndSpendSendsTheWholeRecordAsItWasThen) {
    MyUtilities::setPlayerToken("tok");
    MyUtilities::earnCoins(30);
    ItemOwnership::markOwned(Board::CarpetMoon);
    ItemOwnership::markOwned(Board::Bird);
    ItemOwnership::markOwned(Character::Male3);
    MyUtilities::spendCoins(10);
    MyUtilities::earnFanous(4);
    MyUtilities::spendFanous(1);
    MyUtilities::setCoins(500);  // a merge or a reset: no upload of its own
    ASSERT_TRUE(testsupport::pumpUntil(engine, [&] { return uploads().size() >= 4; }));
    for (int i = 0; i < 20; ++i) engine.step(1.0f / 60.0f);
    std::multiset<std::string> texts;
    for (const auto& request : uploads()) texts.insert(progressOf(request));
    // Owned items go out in the order of the store's catalogues, where the moon carpet comes first.
    EXPECT_EQ(texts, (std::multiset<std::string>{
                         R"({"coins":30,"specialCurrency":0,"purchasedBoards":[],"purchasedCharacters":[]})",
                         R"({"coins":20,"specialCurrency":0,"purchasedBoards":["CarpetMoon","Bird"],"purchasedCharacters":["Male3"]})",
                         R"({"coins":20,"specialCurrency":4,"purchasedBoards":["CarpetMoon","Bird"],"purchasedCharacters":["Male3"]})",
                         R"({"coins":20,"specialCurrency":3,"purchasedBoards":["CarpetMoon","Bird"],"purchasedCharacters":["Male3"]})"}));
    EXPECT_EQ(uploads().front().header("authorization"), "Bearer tok");
}

// Two records in flight at once could reach the server in either order and leave the older
// one stored; a record leaves only when the one before it has its answer.
TEST_F(ProgressUpload, ARecordWaitsForTheAnswerToTheOneBeforeIt) {
    MyUtilities::setPlayerToken("tok");
    server.answer({200, R"({"result":"success"})", "application/json", std::chrono::milliseconds(300)});
    MyUtilities::earnCoins(30);
    MyUtilities::earnFanous(2);
    ASSERT_TRUE(testsupport::pumpUntil(engine, [&] { return uploads().size() == 1; }));
    EXPECT_EQ(ServerComponent::Instance->loadingItems.size(), 1u) << "the second record waits";
    ASSERT_TRUE(testsupport::pumpUntil(engine, [&] { return uploads().size() == 2; }));
    EXPECT_EQ(progressOf(uploads()[0]), R"({"coins":30,"specialCurrency":0,"purchasedBoards":[],"purchasedCharacters":[]})");
    EXPECT_EQ(progressOf(uploads()[1]), R"({"coins":30,"specialCurrency":2,"purchasedBoards":[],"purchasedCharacters":[]})");
}

TEST_F(ProgressUpload, AnUploadOutlivesAGeneralStopAndItsOutcomeIsOnlyLogged) {
    server.answer({500, R"({"result":"error","message":"progress refused"})"});
    engine::LogCapture log;
    MyUtilities::earnCoins(1);
    ASSERT_EQ(ServerComponent::Instance->loadingItems.size(), 1u);
    // The item is marked as not stoppable, which is what lets it survive the stopAll() below.
    EXPECT_FALSE(ServerComponent::Instance->loadingItems.front()->stoppable);
    ServerComponent::Instance->stopAll();
    ASSERT_TRUE(testsupport::pumpUntil(engine, [&] { return log.contains("progress upload failed: progress refused"); }));
    EXPECT_EQ(MyUtilities::getCoins(), 1) << "the local state stands";
}

TEST_F(ProgressUpload, TheDownloadMergesAndAlwaysRunsItsCallback) {
    struct Case {
        testsupport::CaptureServer::Reply reply;
        int coinsAfter;
    };
    const std::vector<Case> cases{
        {{200, R"({"result":"success","progress":"{\"coins\":900,\"specialCurrency\":0}"})"}, 900},
        {{200, R"({"result":"success","progress":"{\"coins\":5}"})"}, 900},
        {{200, R"({"result":"success","progress":""})"}, 900},
        {{200, R"({"result":"success"})"}, 900},
        {{200, R"({"result":"success","progress":"garbage"})"}, 900},
        {{500, R"({"message":"down"})"}, 900},
        {{200, R"(not json)"}, 900},
    };
    MyUtilities::setCoins(50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        server.answer(c.reply);
        int called = 0;
        const LoadingItemHandle item = ProgressSync::load([&] { ++called; });
        EXPECT_TRUE(item->stoppable);
        ASSERT_TRUE(testsupport::pumpUntil(engine, [&] { return called > 0; }));
        for (int i = 0; i < 10; ++i) engine.step(1.0f / 60.0f);
        EXPECT_EQ(called, 1);
        EXPECT_EQ(MyUtilities::getCoins(), c.coinsAfter);
    }
    EXPECT_TRUE(uploads().empty()) << "a merged balance is not uploaded at once";
    EXPECT_EQ(server.requests().front().method, "GET");
}

}  // namespace
