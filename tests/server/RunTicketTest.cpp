// Run tickets and record uploads over real HTTP on both back ends, with a stand-in for the
// verify program (the game's replay is tested with the real program in the game's tests):
// tickets are one-time, bound to their account and signed; refused records change no board;
// verified ones reach the verified board, which the "verified" setting shows with ranks that
// agree with it; every refusal has its reason in the log; records waiting at a stop are
// checked after the next start.
#include "ApiServerFixture.hpp"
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
        // Stands in for `game-server verify FILE --seed N --score S`: a record reading "honest"
        // replays to the submitted score, anything else diverges. Shell built-ins only, since
        // the sandbox starts no program.
        const auto program = dir.path() / "verify";
        std::ofstream(program) << "#!/bin/sh\n"
                                  "IFS= read -r content < \"$2\"\n"
                                  "if [ \"$content\" = honest ]; then echo \"verified: score $6 (seed $4)\"; exit 0; fi\n"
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
        const std::string encoded = encode ? Crypto::base64Encode(record) : record;
        const std::string score = std::to_string(value);
        return post("//api/v1/run/record",
                    {{"ticket", ticketText}, {"value", score}, {"record", encoded}, {"time", stamp},
                     {"hash", Crypto::md5Hex(salt + encoded + ticketText + stamp + score)}},
                    token);
    }

    Reply submit(const std::string& token, std::int64_t value) {
        return ApiServerFixture::submit(token, "single_player", value);
    }

    std::string boardBytes(const std::string& token, const std::string& type = "total") {
        const auto result = client->Post("/api/v1/score/getTopByMode", {{"Authorization", "Bearer " + token}},
                                         httplib::Params{{"mode", "single_player"}, {"type", type}, {"location", "world"}});
        return result ? result->body : "";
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

    // Every score: the boards are the submissions alone, as without any record.
    stop();
    config.boards = "all";
    start();
    const json all = json::parse(boardBytes(a));
    ASSERT_EQ(all["data"]["users"].size(), 3u);
    EXPECT_EQ(all["data"]["users"][0]["score"], "900");
    EXPECT_EQ(all["data"]["rank"], 1);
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
