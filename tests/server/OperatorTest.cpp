// The operator's commands on both back ends, against a running server's database: a ban
// refuses the account's tokens and sign-ins with a clear reply and lifting it restores them,
// removing scores empties every board and keeps the other players' ranks right, renames,
// players found by id, name and platform id, the latest rejected run records, and the log line
// of each action; and the command as the program runs it.
#include "ApiServerFixture.hpp"
#include "ProofMinter.hpp"
#include "ServerTestSupport.hpp"
#include "server/admin/AdminCommands.hpp"
#include "server/common/ManualClock.hpp"
#include "server/storage/Migrations.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace server;
using server::testing::Backend;
using server::testing::Reply;
using server::testing::wednesday;
using json = nlohmann::json;

namespace {

struct Outcome {
    int code = 0;
    std::string out;
    std::string err;
};

class OperatorTest : public server::testing::ApiServerFixture {
protected:
    void SetUp() override {
        ApiServerFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        const auto keyFile = dir.path() / "google-keys.pem";
        std::ofstream(keyFile) << platformKeys.publicKeyPem();
        config.identityTrust = {{"google", IdentityTrust{keyFile.string(), "test-issuer", "test-game"}}};
        start();
    }

    Outcome admin(const std::vector<std::string>& args) {
        std::ostringstream out;
        std::ostringstream err;
        AdminCommands commands(server->store(), server->log(), out, err);
        const int code = commands.run(args);
        return {code, out.str(), err.str()};
    }

    std::int64_t idOf(const std::string& token) {
        return std::stoll(post("/api/v1/user/profile", {}, token).body["data"]["id"].get<std::string>());
    }

    Reply board(const std::string& token, const std::string& type, const std::string& mode = "single_player") {
        return post("/api/v1/score/getTopByMode", {{"mode", mode}, {"type", type}, {"location", "world"}}, token);
    }

    httplib::Params platformUser(const std::string& id) const {
        return {{"platform", "google"},
                {"platform_id", id},
                {"identity_proof", platformKeys.mint(server::testing::ProofMinter::claimsFor(id, wednesday))}};
    }

    server::testing::ProofMinter platformKeys;
};

TEST_P(OperatorTest, ABanRefusesTheAccountClearlyAndLiftingItGivesTheAccountBack) {
    const std::string first = anonymous();
    ASSERT_EQ(post("/api/v1/user/associateAccount", platformUser("g-banned"), first).status, 200);
    const std::string second = post("/api/v1/retrieveAccount", platformUser("g-banned")).body["data"]["token"];
    const std::string bystander = anonymous();
    const std::string id = std::to_string(idOf(first));

    const Outcome banned = admin({"ban", "--id", id, "--reason", "score tampering"});
    ASSERT_EQ(banned.code, 0) << banned.err;
    EXPECT_EQ(banned.out, "banned player " + id + " (2 tokens revoked): score tampering\n");
    EXPECT_TRUE(logHas("operator: banned player " + id));
    for (const std::string& token : {first, second}) {
        const Reply refused = post("/api/v1/user/profile", {}, token);
        EXPECT_EQ(refused.status, 403);
        EXPECT_EQ(refused.body["message"], "This account is banned");
        EXPECT_EQ(board(token, "weekly").status, 403);
    }
    // Signing in again is how a device would get a fresh token: refused as well.
    EXPECT_EQ(post("/api/v1/retrieveAccount", platformUser("g-banned")).body["message"], "This account is banned");
    EXPECT_EQ(post("/api/v1/user/profile", {}, bystander).status, 200);
    const json shown = json::parse(admin({"show", "--id", id}).out);
    EXPECT_EQ(shown[0]["banned"], true);
    EXPECT_EQ(shown[0]["ban"]["reason"], "score tampering");
    EXPECT_EQ(shown[0]["tokens"], 0);

    ASSERT_EQ(admin({"unban", "--platform", "google", "--platform-id", "g-banned"}).code, 0);
    EXPECT_TRUE(logHas("operator: lifted the ban of player " + id));
    EXPECT_EQ(post("/api/v1/user/profile", {}, first).status, 200);
    EXPECT_EQ(post("/api/v1/user/profile", {}, second).status, 200);
    const Outcome again = admin({"unban", "--id", id});
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(again.err, "player " + id + " is not banned\n");
}

TEST_P(OperatorTest, RemovedScoresLeaveEveryBoardAndTheOthersRanksFollow) {
    const std::string cheat = anonymous();
    const std::string honest = anonymous();
    const std::int64_t cheatId = idOf(cheat);
    for (const std::string mode : {"single_player", "ramadan"}) {
        ASSERT_EQ(submit(cheat, mode, 999999).status, 200);
        ASSERT_EQ(submit(honest, mode, 500).status, 200);
    }
    server->store().submitScore(cheatId, GameStore::verifiedBoard("single_player"), 999999);
    // A run verified as the servers settle one: its event collectables add to the player's count.
    GameStore& store = server->store();
    const auto verifiedRun = [&](const std::string& ticket, std::int64_t collected) {
        store.addTicket(ticket, cheatId, "1", clock.now() + 600);
        EXPECT_EQ(store.claimTicket(ticket, cheatId, "single_player", 1, "cmVj", {100, 100}), GameStore::Claim::Claimed);
        EXPECT_TRUE(store.leaseRun("operator-test", 60));
        const std::optional<std::int64_t> count = store.settleLeasedRun(ticket, "operator-test", true, "verified", collected);
        store.submitScore(cheatId, GameStore::verifiedBoard("ramadan"), count.value_or(-1));
        return count;
    };
    ASSERT_EQ(verifiedRun("before", 50), 50);
    EXPECT_EQ(board(honest, "total").body["data"]["rank"], 2);

    const Outcome removed = admin({"remove-scores", "--id", std::to_string(cheatId)});
    ASSERT_EQ(removed.code, 0) << removed.err;
    EXPECT_EQ(removed.out, "removed 8 scores of player " + std::to_string(cheatId) + "\n");
    EXPECT_TRUE(logHas("operator: removed 8 scores of player"));
    for (const std::string mode : {"single_player", "ramadan"}) {
        for (const std::string type : {"weekly", "total"}) {
            const Reply read = board(honest, type, mode);
            ASSERT_EQ(read.body["data"]["users"].size(), 1u) << mode << " " << type;
            EXPECT_EQ(read.body["data"]["users"][0]["score"], "500");
            EXPECT_EQ(read.body["data"]["rank"], 1) << mode << " " << type;
            EXPECT_EQ(board(cheat, type, mode).body["data"]["rank"], 0);
        }
    }
    for (const std::string mode : {"single_player", "ramadan"})
        EXPECT_TRUE(store.top(GameStore::verifiedBoard(mode), Period::Total, "", 10).empty()) << mode;
    // The event count starts again: a run verified now counts alone.
    ASSERT_EQ(verifiedRun("after", 7), 7);
    EXPECT_EQ(store.top(GameStore::verifiedBoard("ramadan"), Period::Weekly, "", 10).at(0).score, 7);
    // The player can play on; a new score counts again.
    EXPECT_EQ(submit(cheat, "single_player", 10).status, 200);
    EXPECT_EQ(board(cheat, "total").body["data"]["rank"], 2);
}

TEST_P(OperatorTest, PlayersAreFoundByIdNameOrPlatformIdAndRenamedUnderTheNameRules) {
    const std::string a = anonymous();
    const std::string b = anonymous();
    ASSERT_EQ(post("/api/v1/user/associateAccount", platformUser("g-7"), a).status, 200);
    const std::string idA = std::to_string(idOf(a));
    const std::string idB = std::to_string(idOf(b));
    ASSERT_EQ(submit(a, "single_player", 42).status, 200);

    // Both are still called "Player": a show lists both, a change refuses to guess.
    const json both = json::parse(admin({"show", "--name", "Player"}).out);
    ASSERT_EQ(both.size(), 2u);
    const Outcome ambiguous = admin({"rename", "--name", "Player", "--to", "Karim"});
    EXPECT_EQ(ambiguous.code, 1);
    EXPECT_EQ(ambiguous.err, "2 players are named \"Player\" (ids " + idA + " " + idB + "); name one with --id\n");

    const json byPlatform = json::parse(admin({"show", "--platform", "google", "--platform-id", "g-7"}).out);
    EXPECT_EQ(byPlatform[0]["id"], std::stoll(idA));
    EXPECT_EQ(byPlatform[0]["platforms"][0]["platform_id"], "g-7");
    EXPECT_EQ(byPlatform[0]["scores"].size(), 2u);
    EXPECT_EQ(byPlatform[0]["tokens"], 1);

    const Outcome renamed = admin({"rename", "--id", idA, "--to", "نور Nour"});
    ASSERT_EQ(renamed.code, 0) << renamed.err;
    EXPECT_TRUE(logHas("operator: renamed player " + idA));
    EXPECT_EQ(board(b, "weekly").body["data"]["users"][0]["name"], "نور Nour");
    EXPECT_EQ(json::parse(admin({"show", "--name", "نور Nour"}).out)[0]["id"], std::stoll(idA));

    // A rename is held to the rules a player's own choice is, refused in the API's words.
    const struct {
        std::string name;
        std::string reason;
    } misleading[] = {
        {"  ", "name must not be empty or only blanks"},
        {"a\nb", "name must be readable text"},
        {"a\xc2\x85", "name must be readable text"},
        {"bad \xc3", "name must be readable text"},
        {std::string(97, 'x'), "name is too long (at most 96 bytes)"},
        {"abc\u202Edef", "name must not hold controls of the writing direction"},
        {"Ka\u200Brim", "name must not hold invisible zero-width characters"},
        {"Ka\u2028rim", "name must not hold line or paragraph separators"},
        {"\uFEFFKarim", "name must not hold a byte-order mark"},
    };
    for (const auto& c : misleading) {
        const Outcome outcome = admin({"rename", "--id", idA, "--to", c.name});
        EXPECT_EQ(outcome.code, 1) << c.reason;
        EXPECT_EQ(outcome.err, "game-server admin: " + c.reason + "\n");
        EXPECT_TRUE(outcome.out.empty());
        EXPECT_EQ(post("/api/v1/user/name", {{"name", c.name}}, a).body["message"], c.reason);
    }
    const struct {
        std::vector<std::string> args;
        int code;
        std::string err;
    } refused[] = {
        {{"rename", "--id", idA, "--to", ""}, 1, "game-server admin: name must not be empty or only blanks\n"},
        {{"rename", "--id", idA}, 2, "game-server admin: rename needs --to NAME\n"},
        {{"ban", "--id", "999999"}, 1, "no player has the id 999999\n"},
        {{"ban", "--id", "1x"}, 1, "no player has the id 1x\n"},
        {{"show", "--name", "nobody"}, 1, "no player is named \"nobody\"\n"},
        {{"show", "--platform", "google"}, 1,
         "game-server admin: name the player with one of --id N, --name NAME, --platform P --platform-id ID\n"},
        {{"remove-scores", "--id", idA, "--name", "x"}, 1,
         "game-server admin: name the player with one of --id N, --name NAME, --platform P --platform-id ID\n"},
    };
    for (const auto& c : refused) {
        const Outcome outcome = admin(c.args);
        EXPECT_EQ(outcome.code, c.code) << c.args[0];
        EXPECT_EQ(outcome.err, c.err) << c.args[0];
        EXPECT_TRUE(outcome.out.empty());
    }
    EXPECT_EQ(board(b, "weekly").body["data"]["users"][0]["name"], "نور Nour");
    EXPECT_EQ(admin({"frobnicate"}).code, 2);
    EXPECT_EQ(admin({"show", "--id"}).code, 2);
}

TEST_P(OperatorTest, RejectionsAreListedNewestFirstWithTheirReasons) {
    const std::string token = anonymous();
    const std::int64_t id = idOf(token);
    GameStore& store = server->store();
    const std::vector<std::pair<std::string, std::string>> runs = {
        {"ticket-old-000", "rejected: the replay diverged"},
        {"ticket-good-00", ""},
        {"ticket-new-000", "rejected: the record's score 10 is not the submitted score 900"},
    };
    for (const auto& [ticket, reason] : runs) {
        clock.advance(60);
        store.addTicket(ticket, id, "7", clock.now() + 3600);
        ASSERT_EQ(store.claimTicket(ticket, id, "single_player", 900, "cmVj", {10, 10}), GameStore::Claim::Claimed);
        store.settleTicket(ticket, reason.empty(), reason.empty() ? "verified: score 900" : reason);
    }
    const json listed = json::parse(admin({"rejections"}).out);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["ticket"], "ticket-new-0");
    EXPECT_EQ(listed[0]["reason"], runs[2].second);
    EXPECT_EQ(listed[0]["player"], id);
    EXPECT_EQ(listed[0]["score"], 900);
    EXPECT_EQ(listed[1]["reason"], runs[0].second);
    EXPECT_EQ(json::parse(admin({"rejections", "--limit", "1"}).out).size(), 1u);
    EXPECT_EQ(admin({"rejections", "--limit", "0"}).code, 2);
    EXPECT_TRUE(logHas("operator: listed 2 rejected run records"));
}

INSTANTIATE_TEST_SUITE_P(Backends, OperatorTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return server::testing::backendName(info.param); });

Outcome runProgram(const std::string& arguments) {
    const server::testing::TempDir dir;
    const auto errFile = dir.path() / "stderr";
    Outcome outcome;
    const std::string command = std::string(GAME_SERVER_BINARY) + " " + arguments + " 2>" + errFile.string();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return outcome;
    }
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        outcome.out.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    outcome.err.assign(std::istreambuf_iterator<char>(err), {});
    return outcome;
}

TEST(OperatorProgram, TheCommandTakesTheServersSettingsAndLogsInTheChosenFormat) {
    const server::testing::TempDir dir;
    const std::string database = "sqlite:" + (dir.path() / "game.db").string();
    {
        const auto db = Database::open(database, {});
        Migrations::apply(*db);
        const ManualClock clock(wednesday);
        GameStore store(*db, clock);
        store.createPlayer("Layla", std::string(64, 'a'), {});
    }
    const Outcome shown = runProgram("admin show --name Layla --database " + database + " --log-format json");
    ASSERT_EQ(shown.code, 0) << shown.err;
    EXPECT_EQ(json::parse(shown.out)[0]["name"], "Layla");
    const json logged = json::parse(shown.err.substr(0, shown.err.find('\n')));
    EXPECT_EQ(logged["message"], "operator: showed player 1");
    EXPECT_TRUE(logged.contains("time"));

    const Outcome banned = runProgram("admin ban --id 1 --reason 'bots' --database=" + database);
    EXPECT_EQ(banned.code, 0) << banned.err;
    EXPECT_NE(banned.err.find("Z operator: banned player 1 (1 tokens revoked): bots"), std::string::npos) << banned.err;
    EXPECT_EQ(runProgram("admin ban --id 1 --colour red --database " + database).code, 1); // an unknown setting
    EXPECT_EQ(runProgram("admin").code, 2);
}

} // namespace
