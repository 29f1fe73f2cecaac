/*
 * Checks how readReply turns a JSON body into a typed record. Complete bodies must fill the fields
 * at each depth, absent members must leave a new record's defaults, and a body of the wrong shape
 * must be refused with a reason and without touching the record. The first two tests go through a
 * helper that expects success; the last calls readReply itself because it expects refusal.
 */
#include "game/backend/ServerResponse.hpp"

#include <gtest/gtest.h>

using namespace game;

namespace {

// The record type cannot be deduced from the body, so callers name it. EXPECT is used because a
// fatal ASSERT cannot stand in a function that returns a value; after a failed read the test goes
// on with whatever the record holds.
template <class Record>
Record read(const std::string& body) {
    Record record;
    std::string error;
    EXPECT_TRUE(readReply(body, record, error)) << error;
    return record;
}

TEST(ReplyRecords, MembersAreReadByTheirExactNamesAtEveryDepth) {
    // The object under "unknown" must be skipped. "Country" comes after "country", so a reader
    // that ignored case would end with "ignored" instead of "JO".
    const auto login = read<LoginResponse>(R"({"result":"success","unknown":{"x":1},"data":{"token":"t0k",
        "user":{"id":"17","name":"Layla","email":null,"onesignal_id":"p1","timezone":"Asia/Amman","continent":"AS",
        "country":"JO","Country":"ignored","currencies":[{"currencyName":"gems","value":-4}]}}})");
    EXPECT_EQ(login.result, "success");
    // Fatal, because the lines below dereference both pointers.
    ASSERT_TRUE(login.data && login.data->user);
    EXPECT_EQ(login.data->token, "t0k");
    const UserData& user = *login.data->user;
    EXPECT_EQ(user.id, "17");
    EXPECT_EQ(user.email, "") << "null counts as missing";
    EXPECT_EQ(user.timezone, "Asia/Amman");
    EXPECT_EQ(user.country, "JO");
    ASSERT_EQ(user.currencies.size(), 1u);
    EXPECT_EQ(user.currencies[0].currencyName, "gems");
    EXPECT_EQ(user.currencies[0].value, -4);

    // Neighbouring numbers differ, so a mix-up shows: the 6 expected for required_card_id cannot
    // have come from reward_id, 5, or value, 7, beside it.
    const auto inventory = read<InventoryResponse>(R"({"response":{"families":[{"name":"f","cards":[{"id":3,
        "category_id":4,"title":"T","desc":"D","quality":{"id":2,"name":"rare"},"reward_balance":{"reward_id":5,
        "required_card_id":6,"value":7},"prices":[{"currencyName":"coins","value":99}],"custom_id":"c3"}],
        "reward":{"id":8,"category_id":9,"title":"R","desc":"RD","quality_id":"q","custom_id":"r8","hasReward":true}}],
        "userCards":[{"card_id":3,"value":2,"hasReward":false}]}})");
    ASSERT_TRUE(inventory.response);
    // With at, an empty list throws and fails the test, where an index would read past the end.
    const Family& family = inventory.response->families.at(0);
    const Card& card = family.cards.at(0);
    EXPECT_EQ(card.quality->name, "rare");
    EXPECT_EQ(card.reward_balance->required_card_id, 6);
    EXPECT_EQ(card.prices.at(0).value, 99);
    EXPECT_EQ(card.custom_id, "c3");
    EXPECT_TRUE(family.reward->hasReward);
    EXPECT_EQ(family.reward->quality_id, "q");
    EXPECT_EQ(inventory.response->userCards.at(0).value, 2);

    // The spelling awarededCurrency must be the same in the body and in the record, since members
    // are matched by exact name.
    const auto details = read<UserBoxDetailsResponse>(R"({"details":{"id":1,"title":"B","custom_id":"b1","time":60,
        "awarededCurrency":[{"currencyName":"coins","value":5}],"balance":[{"quality":"epic","value":"2"}]}})");
    EXPECT_EQ(details.details->time, 60);
    EXPECT_EQ(details.details->awarededCurrency.at(0).value, 5);
    EXPECT_EQ(details.details->balance.at(0).quality, "epic");

    // The 1.5 shows that timeToOpen keeps its fraction, while timeLeft beside it is a whole
    // number.
    const auto rows = read<RowResponse>(R"({"rows":[{"id":1,"created_at":"a","updated_at":"b","boxes":[{"id":2,
        "box_id":3,"startedAt":"s","canOpen":1,"timeLeft":30,"box":{"id":3,"title":"t","desc":"d","timeToOpen":1.5,
        "custom_id":"x"}}]}]})");
    EXPECT_DOUBLE_EQ(rows.rows.at(0).boxes.at(0).box->timeToOpen, 1.5);
    EXPECT_EQ(rows.rows.at(0).boxes.at(0).timeLeft, 30);

    // The score is a string even though it holds digits, while rank is a number; neither is
    // converted.
    const auto board = read<LeaderboardResponse>(R"({"data":{"users":[{"name":"a","score":"120","continent":"EU",
        "country":"DE","city":"Berlin","isCurrentUser":true}],"rank":4}})");
    EXPECT_EQ(board.data->users.at(0).score, "120");
    EXPECT_TRUE(board.data->users.at(0).isCurrentUser);
    EXPECT_EQ(board.data->rank, 4);

    const auto objectives = read<ObjectiveResponse>(R"({"objectives":[{"name":"n","custom_id":"o","type":"t",
        "star1":1,"star2":2,"star3":3,"priority":4,"desc":"d","stars":2}]})");
    EXPECT_EQ(objectives.objectives.at(0).star3, 3);
    // Each record here is a temporary that lives until the end of its statement, long enough for
    // the one member compared.
    EXPECT_EQ(read<RankResponse>(R"({"myScore":-12})").myScore, -12);
    EXPECT_EQ(read<RewardPurshaseResponse>(R"({"gotReward":true,"reward":{"id":1}})").reward->id, 1);
    EXPECT_EQ(read<ConfigResponse>(R"({"data":[{"key":"k","value":"v"}]})").data.at(0).value, "v");
    EXPECT_EQ(read<CheckRowsResponse>(R"({"message":"m"})").message, "m");
    EXPECT_EQ(read<OpenBoxResponse>(R"({"cards":[{"custom_id":"c","replace":true,"amount":"3"}]})").cards.at(0).amount, "3");
}

TEST(ReplyRecords, MissingMembersLeaveTheFieldsOfANewRecord) {
    const auto login = read<LoginResponse>("{}");
    EXPECT_EQ(login.result, "");
    EXPECT_FALSE(login.data);
    // An empty object still creates the nested record, with its defaults, whereas the absent data
    // above leaves its pointer empty.
    const auto box = read<UserBoxResponse>(R"({"box":{}})");
    ASSERT_TRUE(box.box);
    // The default of -1 keeps a missing time apart from a time that has run down to 0.
    EXPECT_EQ(box.box->timeLeft, -1) << "a new user box has no time left yet";
    EXPECT_FALSE(box.box->box);
    EXPECT_TRUE(read<UserCurrencies>(R"({"result":"success"})").currencies.empty());
    EXPECT_FALSE(read<RewardPurshaseResponse>("{}").gotReward);
}

TEST(ReplyRecords, ABodyThatIsNotTheRecordIsRefusedWithAReason) {
    struct Case {
        const char* body;
        const char* why;
    };
    // The bodies go from no JSON at all, through JSON that is not an object, to a wrong type deep
    // inside. Numbers are neither rounded nor wrapped: 2.5 is refused as not whole, and 3000000000
    // because a signed 32-bit value ends at 2147483647.
    const std::vector<Case> cases{
        {"", "not JSON"},
        {"<html></html>", "not JSON"},
        {"[]", "record"},
        {"\"success\"", "record"},
        {R"({"result":5})", "string"},
        {R"({"data":[]})", "record"},
        {R"({"data":{"token":1}})", "string"},
        {R"({"data":{"user":{"currencies":{}}}})", "array"},
        {R"({"data":{"user":{"currencies":[{"value":2.5}]}}})", "whole number"},
        {R"({"data":{"user":{"currencies":[{"value":3000000000}]}}})", "32 bits"},
    };
    for (const Case& c : cases) {
        LoginResponse record;
        // A mark that none of the bodies contains. A reader that filled the record as it went, or
        // reset it first, could lose this text before it met the error.
        record.result = "untouched";
        std::string error;
        EXPECT_FALSE(readReply(c.body, record, error)) << c.body;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.body << ": " << error;
        EXPECT_EQ(record.result, "untouched") << "a refused body changes nothing";
    }
}

}  // namespace
