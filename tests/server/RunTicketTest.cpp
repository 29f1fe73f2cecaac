// Run tickets and record uploads over real HTTP on both back ends, with a stand-in for the
// verify program (the game's replay is tested with the real program in the game's tests):
// tickets are one-time, bound to their account and signed; refused records change no board;
// verified ones reach the verified boards, which the "verified" setting shows with ranks that
// agree with them, the event board counting what verified runs collected; every refusal has
// its reason in the log; the queue's bounds refuse at once and keep nothing, and accounts take
// turns; records a server of an earlier version left in files are checked after the next start.
#include "ApiServerFixture.hpp"
#include "protocol/Base64.hpp"
#include "ServerTestSupport.hpp"
#include "server/common/Crypto.hpp"
#include "server/GameServer.hpp"
#include "server/common/ManualClock.hpp"
#include "server/storage/Database.hpp"
#include "server/verify/RunTickets.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <thread>

using namespace server;
using server::testing::Backend;
using json = nlohmann::json;

namespace {

using server::testing::Reply;
const std::string& salt = server::testing::testSalt;

class RunTicketTest : public server::testing::ApiServerFixture {
protected:
    void SetUp() override {
        ApiServerFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        config.boardCacheMs = 0;
        config.boards = "verified";
        config.ticketSecret = "a-test-secret-of-at-least-32-characters";
        config.recordDirectory = (dir.path() / "records").string();
        config.verifyWorkers = 2;
        // Room for a replay spinning at the gate on a busy machine.
        config.verifyCpuSeconds = 30;
        // Stands in for `game-server verify FILE --seed N --score S`: a record reading "honest"
        // replays to the submitted score with 7 event collectables, anything else diverges.
        // Replays wait while the gate file exists and note their record's name as they start.
        // Shell built-ins only, since the sandbox starts no program.
        const auto program = dir.path() / "verify";
        const std::string d = dir.path().string();
        std::ofstream(program) << "#!/bin/sh\n"
                                  "f=${2##*/}; echo \"${f%.run}\" >> " << d << "/replays\n"
                                  "while [ -e " << d << "/gate ]; do :; done\n"
                                  "IFS= read -r content < \"$2\"\n"
                                  "if [ \"$content\" = honest ]; then\n"
                                  "  echo \"verified: score $6, coins 0, event 7 after 1.00 s of play (seed $4)\"; exit 0\n"
                                  "fi\n"
                                  "echo 'rejected: the replay diverged'; exit 1\n";
        chmod(program.c_str(), 0700);
        config.verifyProgram = program.string();
    }

    json ticket(const std::string& token) {
        const Reply reply = post("//api/v1/run/ticket", {}, token);
        EXPECT_EQ(reply.status, 200);
        return reply.body["data"];
    }

    // Signed as the game signs: the salt, then the values in name order.
    Reply upload(const std::string& token, const std::string& ticketText, std::int64_t value, const std::string& record,
                 bool encode = true) {
        const std::string stamp = std::to_string(clock.now());
        const std::string encoded = encode ? protocol::Base64::encode(record) : record;
        const std::string score = std::to_string(value);
        return post("//api/v1/run/record",
                    {{"ticket", ticketText}, {"value", score}, {"record", encoded}, {"time", stamp},
                     {"hash", Crypto::md5Hex(salt + encoded + ticketText + stamp + score)}},
                    token);
    }

    Reply submit(const std::string& token, std::int64_t value) {
        return ApiServerFixture::submit(token, "single_player", value);
    }

    std::string boardBytes(const std::string& token, const std::string& type = "total",
                           const std::string& mode = "single_player") {
        const auto result = client->Post("/api/v1/score/getTopByMode", {{"Authorization", "Bearer " + token}},
                                         httplib::Params{{"mode", mode}, {"type", type}, {"location", "world"}});
        return result ? result->body : "";
    }

    // The upload's status and its Retry-After, if any.
    std::pair<int, std::string> uploadWithRetry(const std::string& token, const std::string& ticketText) {
        const std::string stamp = std::to_string(clock.now());
        const std::string encoded = protocol::Base64::encode("honest");
        const auto result = client->Post(
            "/api/v1/run/record", {{"Authorization", "Bearer " + token}},
            httplib::Params{{"ticket", ticketText}, {"value", "40"}, {"record", encoded}, {"time", stamp},
                            {"hash", Crypto::md5Hex(salt + encoded + ticketText + stamp + "40")}});
        if (!result) return {0, ""};
        return {result->status, result->get_header_value("Retry-After")};
    }

    void closeGate() { std::ofstream(dir.path() / "gate") << ""; }
    void openGate() { std::filesystem::remove(dir.path() / "gate"); }
    // Record names (ticket ids) in the order their replays started.
    std::vector<std::string> replays() {
        std::vector<std::string> names;
        std::ifstream in(dir.path() / "replays");
        for (std::string line; std::getline(in, line);) names.push_back(line);
        return names;
    }
    // Waits until that many replays have started (and hold at the gate).
    void waitForReplaysStarted(std::size_t count) {
        for (int i = 0; i < 2000 && replays().size() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    void waitForVerdicts() {
        for (int i = 0; i < 2000 && server->api().runTickets().pending() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(server->api().runTickets().pending(), 0);
    }
};

TEST_P(RunTicketTest, TicketsAreSignedOneTimeSeedsOfTheirAccount) {
    start();
    const std::string token = anonymous();
    const json first = ticket(token);
    const json second = ticket(token);
    EXPECT_NE(first["ticket"], second["ticket"]);
    EXPECT_NE(first["seed"], second["seed"]);
    EXPECT_EQ(first["expiresIn"], config.ticketSeconds);
    // The seed is in the signed text: ID.PLAYER.SEED.EXPIRES.MAC.
    EXPECT_NE(first["ticket"].get<std::string>().find("." + first["seed"].get<std::string>() + "."), std::string::npos);
    EXPECT_EQ(post("/api/v1/run/ticket", {}, std::string(64, 'a')).status, 401);
    // The secret never reaches the log.
    for (const std::string& line : logLines) EXPECT_EQ(line.find(config.ticketSecret), std::string::npos) << line;
}

TEST_P(RunTicketTest, EveryCheatIsRefusedWithItsReasonAndNoBoardChange) {
    start();
    const std::string player = anonymous();
    const std::string other = anonymous();
    const std::string before = boardBytes(player);
    const json used = ticket(player);
    ASSERT_EQ(upload(player, used["ticket"], 50, "diverging").status, 200);
    const json mine = ticket(player);
    const std::string text = mine["ticket"];
    // A ticket made up with this server's layout but another seed: its MAC no longer fits.
    std::string reseeded = text;
    reseeded.replace(reseeded.find("." + mine["seed"].get<std::string>() + "."), mine["seed"].get<std::string>().size() + 2, ".7.");
    const json expiring = ticket(player);
    struct Case {
        const char* name;
        std::function<Reply()> send;
        int status;
        std::string logged;
    };
    const Case cases[] = {
        {"forged", [&] { return upload(player, reseeded, 50, "honest"); }, 403, "the ticket is forged"},
        {"made up", [&] { return upload(player, std::string(32, 'a') + ".1.2.3." + std::string(64, 'b'), 50, "honest"); }, 403,
         "the ticket is forged"},
        {"another account's", [&] { return upload(other, text, 50, "honest"); }, 403, "belongs to another account"},
        {"used twice", [&] { return upload(player, used["ticket"], 50, "honest"); }, 409, "the ticket was used already"},
        {"not base64", [&] { return upload(player, text, 50, "x", false); }, 400, "the record is not base64"},
        {"expired",
         [&] {
             clock.advance(config.ticketSeconds + 1);
             const Reply reply = upload(player, expiring["ticket"], 50, "honest");
             clock.advance(-(config.ticketSeconds + 1));
             return reply;
         },
         403, "the ticket has expired"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply reply = c.send();
        EXPECT_EQ(reply.status, c.status) << reply.body;
        EXPECT_TRUE(logHas(c.logged)) << c.logged;
    }
    // Unsigned, the upload is not even looked at.
    EXPECT_EQ(post("/api/v1/run/record", {{"ticket", text}, {"value", "50"}, {"record", "aG9uZXN0"}}, player).status, 401);
    waitForVerdicts();
    EXPECT_TRUE(logHas("rejected: the replay diverged"));
    EXPECT_EQ(boardBytes(player), before);
    EXPECT_EQ(boardBytes(player, "weekly"), before);
}

TEST_P(RunTicketTest, VerifiedBoardsRankBestVerifiedScoresAndAllBoardsStayAsSubmitted) {
    start();
    const std::string a = anonymous();
    const std::string b = anonymous();
    const std::string c = anonymous();
    // Submitted scores, as the game submits them after every run.
    submit(a, 900);
    submit(b, 300);
    submit(c, 500);
    for (const auto& [token, score] : std::vector<std::pair<std::string, int>>{{a, 100}, {b, 300}, {b, 200}, {c, 500}}) {
        ASSERT_EQ(upload(token, ticket(token)["ticket"], score, "honest").status, 200);
    }
    waitForVerdicts();
    EXPECT_TRUE(logHas("verified: score 300"));
    const json board = json::parse(boardBytes(a));
    const json& users = board["data"]["users"];
    ASSERT_EQ(users.size(), 3u);
    EXPECT_EQ(users[0]["score"], "500");
    EXPECT_EQ(users[1]["score"], "300");
    EXPECT_EQ(users[2]["score"], "100");
    EXPECT_EQ(users[2]["isCurrentUser"], true);
    EXPECT_EQ(board["data"]["rank"], 3);
    EXPECT_EQ(json::parse(boardBytes(b, "weekly"))["data"]["rank"], 2);

    // The event board counts what verified runs collected, whatever was submitted for it.
    ASSERT_EQ(ApiServerFixture::submit(b, "ramadan", 2147483647).status, 200);
    const json event = json::parse(boardBytes(a, "total", "ramadan"));
    ASSERT_EQ(event["data"]["users"].size(), 3u);
    EXPECT_EQ(event["data"]["users"][0]["score"], "14"); // b: two verified runs of 7
    EXPECT_EQ(event["data"]["users"][1]["score"], "7");
    EXPECT_EQ(json::parse(boardBytes(b, "weekly", "ramadan"))["data"]["rank"], 1);

    // Every score: the boards are the submissions alone, as without any record.
    stop();
    config.boards = "all";
    start();
    const json all = json::parse(boardBytes(a));
    ASSERT_EQ(all["data"]["users"].size(), 3u);
    EXPECT_EQ(all["data"]["users"][0]["score"], "900");
    EXPECT_EQ(all["data"]["rank"], 1);
    EXPECT_EQ(json::parse(boardBytes(a, "total", "ramadan"))["data"]["users"][0]["score"], "2147483647");
}

TEST_P(RunTicketTest, QueueBoundsRefuseAtOnceKeepNothingAndServeAccountsInTurn) {
    config.ticketsPerAccount = 3;
    config.recordsPerAccount = 5;
    config.recordsWaiting = 6;
    config.verifyWorkers = 1;
    start();
    closeGate();
    const std::string flooder = anonymous();
    const std::string honest = anonymous();
    const std::string late = anonymous();
    // A fourth ticket revokes the oldest.
    std::vector<std::string> tickets;
    for (int i = 0; i < 4; ++i) tickets.push_back(ticket(flooder)["ticket"]);
    EXPECT_EQ(uploadWithRetry(flooder, tickets[0]).first, 403);
    EXPECT_TRUE(logHas("the ticket was revoked by newer ones"));
    for (int i = 1; i < 4; ++i) ASSERT_EQ(uploadWithRetry(flooder, tickets[i]).first, 200);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(uploadWithRetry(flooder, ticket(flooder)["ticket"]).first, 200);
    waitForReplaysStarted(1);
    // The account's limit, then the server's: refused with a time to come back, nothing kept.
    const std::string overAccount = ticket(flooder)["ticket"];
    const auto [accountStatus, accountRetry] = uploadWithRetry(flooder, overAccount);
    EXPECT_EQ(accountStatus, 429);
    EXPECT_EQ(accountRetry, std::to_string(config.verifyCpuSeconds));
    EXPECT_TRUE(logHas("5 records of this account wait for their replay already"));
    const std::string honestTicket = ticket(honest)["ticket"];
    ASSERT_EQ(uploadWithRetry(honest, honestTicket).first, 200);
    const std::string lateTicket = ticket(late)["ticket"];
    const auto [fullStatus, fullRetry] = uploadWithRetry(late, lateTicket);
    EXPECT_EQ(fullStatus, 503);
    EXPECT_FALSE(fullRetry.empty());
    EXPECT_TRUE(logHas("the server has 6 records waiting already"));
    EXPECT_EQ(server->store().waitingRuns(), 6);

    openGate();
    waitForVerdicts();
    // The flooder's first record had started; then the accounts took turns, so the honest
    // player's record came next, not after the four others of the flood.
    const std::vector<std::string> order = replays();
    ASSERT_EQ(order.size(), 6u);
    const auto honestAt = std::find(order.begin(), order.end(), honestTicket.substr(0, 32)) - order.begin();
    EXPECT_EQ(honestAt, 1) << "replayed as number " << honestAt + 1;
    // The refused uploads were kept nowhere, so their tickets are still good.
    EXPECT_EQ(uploadWithRetry(late, lateTicket).first, 200);
    EXPECT_EQ(uploadWithRetry(flooder, overAccount).first, 200);
    waitForVerdicts();
    EXPECT_EQ(replays().size(), 8u);
    EXPECT_EQ(json::parse(boardBytes(late))["data"]["users"].size(), 3u);
}

TEST_P(RunTicketTest, RecordsWaitingAtAStopAreCheckedAfterTheNextStart) {
    start();
    const std::string token = anonymous();
    const std::string text = ticket(token)["ticket"];
    stop();
    // As a stop between the upload and the verdict leaves it: the ticket queued, its file kept.
    const std::string id = text.substr(0, 32);
    Database::open(config.databaseUrl, {1, "normal"})->transact(Database::Access::Write, [&](DbSession& s) {
        s.query("UPDATE run_tickets SET state = 'queued', mode = 'single_player', score = 70, used_at = $2 WHERE id = $1",
                {id, clock.now()});
    });
    std::ofstream(dir.path() / "records" / (id + ".run")) << "honest";
    start();
    waitForVerdicts();
    const json board = json::parse(boardBytes(token));
    ASSERT_EQ(board["data"]["users"].size(), 1u);
    EXPECT_EQ(board["data"]["users"][0]["score"], "70");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "records" / (id + ".run")));
}

INSTANTIATE_TEST_SUITE_P(Backends, RunTicketTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const ::testing::TestParamInfo<Backend>& info) { return server::testing::backendName(info.param); });

} // namespace
