/*
 * Runs GameService calls against a capturing server and compares what reached the wire with
 * expected requests. operations() lists the calls with their expected envelopes, and check() sends
 * one of them, waits for it to be captured and compares method, path, fields, signature and bearer
 * header. The first test takes the table through check() twice, before and after a player token is
 * stored, and that order matters because the token stays stored. The other three tests go below
 * GameService to layer->send, to pin the signature input, the handling of a null parameter map and
 * the URL encoding.
 */
#include "game/backend/GameService.hpp"
#include "game/profile/MyUtilities.hpp"
#include "tests/game/backend/BackendFixture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>

using namespace game;
using game::testing::BackendFixture;

namespace {

using Fields = std::map<std::string, std::string>;

// One row of the table. The call has its arguments bound already, so check() can run any row
// without knowing the operation's own signature.
struct Operation {
    const char* name;
    std::function<void()> call;
    const char* method;
    const char* path;
    // Compared as a whole after decoding, so an unexpected field fails a row just as a missing one
    // does.
    Fields fields;  // besides "time" and "hash"
    // True if the operation sends the stored token. Such a row still expects no authorization
    // header while no token is stored.
    bool bearer;
    // True if a "hash" field is expected; for the other rows its presence is a failure.
    bool isSigned;
};

// Every operation of the API with the arguments a caller might pass; the reply callbacks are
// there but the capture server's plain success answer is all they get.
std::vector<Operation> operations() {
    // Generic, so that one lambda fits the success callbacks of operations with different reply
    // types.
    const auto ok = [](const auto&) {};
    const auto failed = [](const std::string&) {};
    // The expected paths begin with two slashes because the base URL ends in one and the
    // operation's path starts with another. The fields also pin how arguments become text: false
    // is sent as "0", the keys a and b as "a,b", and the box id -3 as "-3".
    return {
        {"anonymousLogin", [=] { GameService::anonymousLogin(ok, failed); }, "POST", "//api/v1/anonymous", {}, false, false},
        {"retrieveAccount", [=] { GameService::retrieveAccount(Platform::Google, "g-42", ok, failed); }, "POST",
         "//api/v1/retrieveAccount", {{"platform", "google"}, {"platform_id", "g-42"}}, false, false},
        {"associateAccount", [=] { GameService::associateAccount(Platform::Apple, "a-7", "Layla", ok, failed, "from_backend"); },
         "POST", "//api/v1/user/associateAccount",
         {{"platform", "apple"}, {"platform_id", "a-7"}, {"name", "Layla"}, {"replace", "from_backend"}}, true, false},
        {"setPlayerName", [=] { GameService::setPlayerName("Noor & Co", ok, failed); }, "POST", "//api/v1/user/name",
         {{"name", "Noor & Co"}}, true, false},
        {"submitScore", [] { GameService::submitScore("single_player", "1234"); }, "POST", "//api/v1/user/score",
         {{"mode", "single_player"}, {"value", "1234"}}, true, true},
        {"getScores", [=] { GameService::getScores("ramadan", "weekly", "country", "25", ok, failed); }, "POST",
         "//api/v1/score/getTopByMode", {{"mode", "ramadan"}, {"type", "weekly"}, {"location", "country"}, {"limit", "25"}},
         true, false},
        {"setPlayerOneSignalId", [=] { GameService::setPlayerOneSignalId("push-9", ok, failed); }, "POST",
         "//api/v1/user/onesignal", {{"onesignalid", "push-9"}}, true, false},
        {"getPlayerProfile", [=] { GameService::getPlayerProfile(ok, failed); }, "POST", "//api/v1/user/profile", {}, true,
         false},
        {"getProgress", [=] { GameService::getProgress(ok, failed); }, "GET", "//api/v1/user/progress", {}, true, false},
        {"saveProgress", [=] { GameService::saveProgress(ok, failed, R"({"coins":5})"); }, "POST",
         "//api/v1/user/progress", {{"progress", R"({"coins":5})"}}, true, true},
        {"getConfig", [=] { GameService::getConfig(ok, failed); }, "POST", "//api/v1/user/config", {}, false, false},
        {"getConfigByKey", [=] { GameService::getConfigByKey("android_version", ok, failed); }, "POST",
         "//api/v1/user/keyConfig", {{"key", "android_version"}}, true, false},
        {"getConfigByKeys", [=] { GameService::getConfigByKeys({"a", "b"}, ok, failed); }, "POST",
         "//api/v1/user/keysConfig", {{"keys", "a,b"}}, true, false},
        {"winBox", [=] { GameService::winBox(ok, failed); }, "GET", "//api/v1/user/winBox", {}, true, false},
        {"updateBoxInventory", [=] { GameService::updateBoxInventory(ok, failed); }, "POST", "//api/v1/user/checkBoxes", {},
         true, false},
        {"openBox", [=] { GameService::openBox(17, ok, failed); }, "POST", "//api/v1/user/box", {{"id", "17"}}, true, false},
        {"upgradeBox", [=] { GameService::upgradeBox(-3, ok, failed); }, "POST", "//api/v1/user/upgradeBox", {{"id", "-3"}},
         true, false},
        {"getInventory", [=] { GameService::getInventory(ok, failed); }, "GET", "//api/v1/user/inventory", {}, true, false},
        {"facebookLogin", [=] { GameService::facebookLogin("fb+token/=", "from_device", ok, failed); }, "POST",
         "//api/v1/facebook", {{"facebook_token", "fb+token/="}, {"replace", "from_device"}}, false, false},
        {"getBoxDetails", [=] { GameService::getBoxDetails(5, ok, failed); }, "GET", "//api/v1/user/userBoxDetails",
         {{"id", "5"}}, true, false},
        {"getUserCurrencies", [=] { GameService::getUserCurrencies(ok, failed); }, "GET", "//api/v1/user/userCurrencies", {},
         true, false},
        {"buyCardReward", [=] { GameService::buyCardReward("card-1", "gems", ok, failed); }, "POST",
         "//api/v1/user/buyCardReward", {{"custom_id", "card-1"}, {"currency_name", "gems"}}, true, false},
        {"getUnlockedFamilyRewards", [=] { GameService::getUnlockedFamilyRewards(ok, failed); }, "GET",
         "//api/v1/user/unlockedFamilyRewards", {}, true, false},
        {"checkRows", [=] { GameService::checkRows(ok, failed); }, "GET", "//api/v1/user/checkRows", {}, true, false},
        {"getObjectives", [=] { GameService::getObjectives("single_player", "3", ok, failed); }, "POST",
         "//api/v1/user/objectives", {{"mode", "single_player"}, {"level", "3"}}, true, false},
        {"saveObjectivestars", [=] { GameService::saveObjectivestars("obj-2", 3, ok, failed); }, "POST",
         "//api/v1/user/saveObjectivesStars", {{"custom_id", "obj-2"}, {"stars", "3"}}, true, false},
        {"getTrophies", [=] { GameService::getTrophies(ok, failed); }, "POST", "//api/v1/user/getTrophies", {}, true, false},
        {"updateMultiplayerScore", [=] { GameService::updateMultiplayerScore(false, 1200, ok, failed, "rival-8", "duel"); },
         "POST", "//api/v1/user/updateMultiplayerScore",
         {{"win", "0"}, {"opponent_trophies", "1200"}, {"opponent_id", "rival-8"}, {"mode", "duel"}}, true, false},
        {"getRunTicket", [=] { GameService::getRunTicket(ok, failed); }, "POST", "//api/v1/run/ticket", {}, true, false},
        {"uploadRunRecord", [=] { GameService::uploadRunRecord("t.1.2.3.m", "88", "TFJS+w==", ok, failed); }, "POST",
         "//api/v1/run/record", {{"ticket", "t.1.2.3.m"}, {"value", "88"}, {"record", "TFJS+w=="}}, true, true},
    };
}

class GameServiceEnvelope : public BackendFixture {
protected:
    // Sends the operation and checks what reached the wire against its row of the table.
    void check(const Operation& op, bool tokenStored) {
        // The rows share the same assertions, so the trace is what tells which operation failed
        // and in which of the two passes.
        SCOPED_TRACE(std::string(op.name) + (tokenStored ? " with a stored token" : " without a token"));
        // The server keeps counting across rows, so the wait below is for one request more than
        // before, not for a fixed number.
        const std::size_t before = server.count();
        const auto sentAt = ServerComponent::time();
        op.call();
        // A fatal assertion leaves check() alone; the loop in the test goes on with the next row.
        ASSERT_TRUE(captured(before + 1));
        const testsupport::CapturedRequest request = last();

        EXPECT_EQ(request.method, op.method);
        EXPECT_EQ(request.path(), op.path) << "base URL then the path, nothing trimmed";
        Fields sent;
        if (std::string(op.method) == "GET") {
            // The question mark must come straight after the path. This holds for a GET without
            // fields of its own too, since the time stamp still goes into the query.
            EXPECT_EQ(request.target.find('?'), std::string(op.path).size()) << request.target;
            EXPECT_TRUE(request.body.empty());
            sent = asMap(request.query());
        } else {
            EXPECT_EQ(request.header("content-type"), "application/x-www-form-urlencoded");
            sent = asMap(request.form());
        }

        ASSERT_TRUE(sent.contains("time")) << "every request carries its time stamp";
        // The clock may tick between reading sentAt and stamping the request, so a difference of
        // up to 2 is accepted.
        EXPECT_NEAR(std::stoll(sent["time"]), sentAt, 2);
        if (op.isSigned) {
            ASSERT_TRUE(sent.contains("hash"));
            std::string input = testsupport::testSalt;
            // The hash cannot be part of its own input, so it is taken out of a copy while the
            // sent fields stay whole for the checks below.
            Fields unsignedFields = sent;
            unsignedFields.erase("hash");
            // std::map iterates in name order, which is the order the signature needs. For
            // submitScore that gives the salt, then "single_player" (mode), the time stamp (time)
            // and "1234" (value), with no names or separators between them.
            for (const auto& [name, value] : unsignedFields) input += value;
            EXPECT_EQ(sent["hash"], independentMd5(input));
        } else {
            EXPECT_FALSE(sent.contains("hash"));
        }
        EXPECT_FALSE(sent.contains("token")) << "the token never travels as a field";

        Fields others = sent;
        // The time differs from run to run and the hash follows from it, so neither can stand in
        // the table; both were checked above.
        others.erase("time");
        others.erase("hash");
        EXPECT_EQ(others, op.fields);

        // The header needs both conditions. The getConfig row, for example, must go without it
        // even in the second pass, where a token is stored.
        if (op.bearer && tokenStored) EXPECT_EQ(request.header("authorization"), "Bearer tok-123");
        else EXPECT_FALSE(request.hasHeader("authorization")) << request.header("authorization");
    }
};

TEST_F(GameServiceEnvelope, EveryOperationSendsItsMethodPathFieldsBearerAndSignature) {
    // Has to come before the token is stored, as these rows expect no authorization header.
    for (const Operation& op : operations()) check(op, false);
    MyUtilities::setPlayerToken("tok-123");
    for (const Operation& op : operations()) check(op, true);
}

TEST_F(GameServiceEnvelope, TheSignatureIsTheSaltThenTheValuesInNameOrder) {
    // The digest input for a score: salt, mode, time, value; spelled out rather than derived.
    Parameters parameters{{"value", "77"}, {"mode", "ramadan"}, {"time", "1700000000"}, {"token", "secret"}};
    // The last argument asks for the signature. The map goes in by pointer because send edits it:
    // it adds the hash and takes the token out to use as the bearer value, which the checks below
    // read back.
    layer->send<ServerResponse>(GameService::path + "/api/v1/user/score", "POST", &parameters, {}, {}, true);
    ASSERT_TRUE(captured(1));
    const auto sent = asMap(last().form());
    EXPECT_EQ(sent.at("time"), "1700000000") << "a time the caller put stays";
    EXPECT_EQ(sent.at("hash"), independentMd5(std::string(testsupport::testSalt) + "ramadan" + "1700000000" + "77"));
    EXPECT_EQ(parameters.at("hash"), sent.at("hash")) << "send changes the caller's map in place";
    EXPECT_FALSE(parameters.contains("token"));
    EXPECT_EQ(last().header("authorization"), "Bearer secret");

    // Published MD5 digests as fixed text, so MD5Hash is tested by itself and not just through
    // signed requests.
    EXPECT_EQ(ServerComponent::MD5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(ServerComponent::MD5Hash("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
}

TEST_F(GameServiceEnvelope, RequestsWithoutParametersCarryNothingAndAGetEndsInAQuestionMark) {
    // Signing is asked for here, yet with a null map there is nowhere to put a time or a hash, so
    // nothing is added.
    layer->send<ServerResponse>(server.baseUrl() + "bare", "GET", nullptr, {}, {}, true);
    ASSERT_TRUE(captured(1));
    EXPECT_EQ(last().target, "/bare?");
    EXPECT_FALSE(last().hasHeader("authorization"));
    layer->send<ServerResponse>(server.baseUrl() + "bare", "POST", nullptr, {}, {}, true);
    // The count includes the GET above, so the POST is the second captured request.
    ASSERT_TRUE(captured(2));
    EXPECT_EQ(last().target, "/bare");
    EXPECT_EQ(last().body, "") << "no time, no hash: there were no parameters to sign";
}

TEST_F(GameServiceEnvelope, ValuesAreUrlEncodedAndTheirOrderOnTheWireMeansNothing) {
    // The value holds the characters that would break a query if sent raw: a space, a slash,
    // letters outside ASCII, & and = that would start a new field, and a plus sign that form
    // decoding would turn into a space.
    Parameters parameters{{"name", "Ahmad Ü/é&x=1 +"}, {"id", "5"}};
    layer->send<ServerResponse>(server.baseUrl() + "q", "GET", &parameters, {}, {}, false);
    ASSERT_TRUE(captured(1));
    const std::string target = last().target;
    EXPECT_EQ(target.find(' '), std::string::npos) << target;
    EXPECT_EQ(target.find("&x=1"), std::string::npos) << "a value's & and = are encoded";
    const auto sent = asMap(last().query());
    // The decoded value must equal the original exactly, which also shows that the literal plus
    // was not confused with an encoded space.
    EXPECT_EQ(sent.at("name"), "Ahmad Ü/é&x=1 +");
    EXPECT_EQ(sent.at("id"), "5");
    // name, id and the time that send added; there is no hash because the last argument was false.
    EXPECT_EQ(sent.size(), 3u);
}

}  // namespace
