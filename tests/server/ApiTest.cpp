// The game API over real HTTP on both back ends: accounts and tokens, signatures, parameter
// checks, boards, progress, configuration, the endpoints not offered, rate limits, client
// addresses behind a proxy, and what reaches the request log.
#include "ApiServerFixture.hpp"
#include "ProofMinter.hpp"
#include "ServerTestSupport.hpp"
#include "protocol/ApiDescription.hpp"
#include "protocol/Base64.hpp"
#include "protocol/RequestSignature.hpp"
#include "server/common/Crypto.hpp"
#include "server/GameServer.hpp"
#include "server/common/ManualClock.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <thread>
#include <tuple>

using namespace server;
using server::testing::Backend;
using server::testing::RawConnection;
using json = nlohmann::json;

namespace {

using server::testing::Reply;
using server::testing::wednesday;
// Drives a running server through HTTP requests and judges it by status, JSON body, headers and
// log lines, looking into the database itself only for stored tokens. A test changes config first
// and calls start() afterwards, because the server is built from config at that moment. Signatures
// and platform proofs are made from the same salt, keys and clock the server is given, so a case
// can be wrong in one chosen respect. The suite is instantiated at the end for both back ends, and
// the test bodies do not know which one they run on.
const std::string& salt = server::testing::testSalt;

class ApiTest : public server::testing::ApiServerFixture {
protected:
    void SetUp() override {
        ApiServerFixture::SetUp();
        // GTEST_SKIP returns only from the function it stands in, so the base SetUp comes back
        // here even when it has skipped. Without this check the rest would run on a config that
        // was never filled.
        if (IsSkipped()) {
            return;
        }
        config.entries = {{"android_version", "1.0.4,1.0.5"}, {"android_url", "https://store.invalid/a"}, {"b", "2"}};
        const auto keyFile = dir.path() / "google-keys.pem";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before start() can build a server that is given its path.
        std::ofstream(keyFile) << platformKeys.publicKeyPem();
        config.identityTrust = {{"google", IdentityTrust{keyFile.string(), "test-issuer", "test-game"}}};
    }

    // The platform user's parameters with a proof the platform signed for them.
    httplib::Params platformUser(const std::string& id) const {
        // The claims are built from the time the manual clock starts at, not from the real date,
        // so a proof suits the server's idea of now whenever the tests run.
        return {{"platform", "google"},
                {"platform_id", id},
                {"identity_proof", platformKeys.mint(server::testing::ProofMinter::claimsFor(id, wednesday))}};
    }

    // Returns the reply unjudged, so callers can use it for refusals as well as for boards. The
    // limit is fixed at 25, more than any test here puts on a board.
    Reply board(const std::string& token, const std::string& type, const std::string& location,
                const std::string& mode = "single_player") {
        return post("/api/v1/score/getTopByMode", {{"mode", mode}, {"type", type}, {"location", location}, {"limit", "25"}},
                    token);
    }

    // SetUp publishes this object's public key to the server and platformUser signs with the same
    // object. A proof from any other ProofMinter therefore counts as signed by an unknown key.
    server::testing::ProofMinter platformKeys;
};

TEST_P(ApiTest, AnonymousAccountsGetDistinctTokensThatAreStoredOnlyAsHashes) {
    start();
    const std::string first = anonymous();
    const std::string second = anonymous();
    EXPECT_TRUE(Crypto::isLowerHex(first, 64));
    EXPECT_NE(first, second);
    const Reply profile = post("/api/v1/user/profile", {}, first);
    ASSERT_EQ(profile.status, 200);
    EXPECT_EQ(profile.body["result"], "success");
    EXPECT_EQ(profile.body["data"]["name"], "Player");
    EXPECT_TRUE(profile.body["data"]["currencies"].is_array());

    std::vector<std::string> stored;
    // Opens the server's database a second time, while the server runs, to see what was really
    // stored instead of what the API reports.
    Database::open(config.databaseUrl, {1, "normal"})->transact(Database::Access::Read, [&](DbSession& s) {
        for (const auto& row : s.query("SELECT hash FROM tokens")) {
            stored.push_back(row[0].value_or(""));
        }
    });
    // Two accounts give two rows. The SHA-256 of the first token has to be among them and the
    // token itself must not be.
    EXPECT_EQ(stored.size(), 2u);
    EXPECT_NE(std::find(stored.begin(), stored.end(), Crypto::sha256Hex(first)), stored.end());
    EXPECT_EQ(std::find(stored.begin(), stored.end(), first), stored.end());
}

TEST_P(ApiTest, RefusesMissingMalformedAndUnknownTokens) {
    start();
    const std::string good = anonymous();
    // The short case drops one digit of a valid token, leaving 63. The z and A cases keep the
    // length of 64 and are wrong in their alphabet only. The unknown case is well formed but
    // belongs to no account, so only the lookup can refuse it.
    const std::vector<std::pair<std::string, httplib::Headers>> cases = {
        {"missing", {}},
        {"not bearer", {{"Authorization", "Basic " + good}}},
        {"short", {{"Authorization", "Bearer " + good.substr(1)}}},
        {"not hex", {{"Authorization", "Bearer " + std::string(64, 'z')}}},
        {"upper case", {{"Authorization", "Bearer " + std::string(64, 'A')}}},
        {"unknown", {{"Authorization", "Bearer " + Crypto::newToken()}}},
        {"sql", {{"Authorization", "Bearer ' OR '1'='1"}}},
    };
    for (const auto& [label, headers] : cases) {
        const Reply reply = read(client->Post("/api/v1/user/profile", headers, httplib::Params{}));
        EXPECT_EQ(reply.status, 401) << label;
        EXPECT_TRUE(reply.body["message"].is_string()) << label;
    }
}

TEST_P(ApiTest, SignedScoreNeedsTheRightHashAndAFreshTimeStamp) {
    // Times from now - 300 to now + 300 are accepted, both ends included; the cases below stand on
    // each edge and one second beyond it. Nothing moves the clock during the loop, so the edges
    // hold however long the requests take.
    config.timeSkewSeconds = 300;
    start();
    const std::string token = anonymous();
    const std::int64_t now = clock.now();
    struct Case {
        std::string label;
        httplib::Params params;
        int status;
    };
    // Params is a multimap and is taken by value here, so erase drops every entry of that name and
    // leaves the caller's set untouched.
    auto without = [](httplib::Params params, const std::string& name) {
        params.erase(name);
        return params;
    };
    // The old hash has to be erased first: emplace on a multimap would add a second one beside it
    // and test a repeated parameter instead of a wrong signature.
    auto withHash = [](httplib::Params params, const std::string& hash) {
        params.erase("hash");
        params.emplace("hash", hash);
        return params;
    };
    const httplib::Params good = signedScore("single_player", "120", now);
    const std::string goodHash = good.find("hash")->second;
    // The same digest in capitals. It is expected to be refused, so the comparison is by exact
    // characters, not by the number they stand for.
    std::string upper = goodHash;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    // Each case has its own score value, which the board check at the end relies on. The case with
    // the time "soon" carries a hash that does not fit its parameters either, yet expects 400 and
    // not 401: a malformed time is reported as such before the signature is judged.
    const std::vector<Case> cases = {
        {"correct", good, 200},
        {"at the edge of the skew", signedScore("single_player", "121", now - 300), 200},
        {"future edge", signedScore("single_player", "122", now + 300), 200},
        {"too old", signedScore("single_player", "123", now - 301), 401},
        {"too new", signedScore("single_player", "124", now + 301), 401},
        {"value changed after signing", withHash(signedScore("single_player", "125", now), goodHash), 401},
        {"upper-case hash", withHash(good, upper), 401},
        {"names in the digest", withHash(good, Crypto::md5Hex(salt + "modesingle_playertime" + std::to_string(now) + "value120")), 401},
        {"no hash", without(good, "hash"), 401},
        {"no time", without(good, "time"), 401},
        {"time not a number", {{"mode", "single_player"}, {"value", "1"}, {"time", "soon"}, {"hash", goodHash}}, 400},
    };
    for (const Case& c : cases) {
        const Reply reply = post("/api/v1/user/score", c.params, token);
        EXPECT_EQ(reply.status, c.status) << c.label;
        if (c.status != 200) {
            EXPECT_TRUE(reply.body["message"].is_string()) << c.label;
        }
    }
    // The accepted scores are 120, 121 and 122, while those refused for their time or changed
    // value carry 123 to 125. Had one of these been stored despite its 401, it would now stand at
    // the top in place of 122.
    const Reply top = board(token, "total", "world");
    EXPECT_EQ(top.body["data"]["users"][0]["score"], "122");
}

TEST_P(ApiTest, EveryParameterHasALimitAndAClearError) {
    start();
    const std::string token = anonymous();
    const std::int64_t now = clock.now();
    struct Case {
        std::string label;
        std::string path;
        httplib::Params params;
        std::string mentions;
    };
    // The scores are correctly signed, so it is the value or mode that gets refused; 2147483648 is
    // 2^31, one more than a signed 32-bit integer holds. The bytes c2 85 are valid UTF-8 for the
    // control character U+0085, while c3 before a bracket is a lead byte without its continuation.
    // The literal is split before "b" because \x85b would be read as one longer hex escape.
    // Strings with a NUL are given their length, or they would end at it.
    const std::vector<Case> cases = {
        {"long name", "/api/v1/user/name", {{"name", std::string(97, 'n')}}, "name"},
        {"empty name", "/api/v1/user/name", {{"name", ""}}, "name"},
        {"control character", "/api/v1/user/name", {{"name", "a\nb"}}, "name"},
        {"C1 control character", "/api/v1/user/name", {{"name", "a\xc2\x85" "b"}}, "name"},
        {"broken UTF-8", "/api/v1/user/name", {{"name", "\xc3("}}, "name"},
        {"twice", "/api/v1/user/name", {{"name", "a"}, {"name", "b"}}, "name"},
        {"long unknown parameter", "/api/v1/user/profile", {{"whatever", std::string(257, 'x')}}, "whatever"},
        {"negative score", "/api/v1/user/score", signedScore("single_player", "-1", now), "value"},
        {"score not a number", "/api/v1/user/score", signedScore("single_player", "12a", now), "value"},
        {"score above 32 bits", "/api/v1/user/score", signedScore("single_player", "2147483648", now), "value"},
        {"mode with blanks", "/api/v1/user/score", signedScore("single player", "5", now), "mode"},
        {"type", "/api/v1/score/getTopByMode", {{"mode", "m"}, {"type", "daily"}, {"location", "world"}}, "type"},
        {"location", "/api/v1/score/getTopByMode", {{"mode", "m"}, {"type", "total"}, {"location", "moon"}}, "location"},
        {"limit zero", "/api/v1/score/getTopByMode", {{"mode", "m"}, {"type", "total"}, {"location", "world"}, {"limit", "0"}}, "limit"},
        {"limit too big", "/api/v1/score/getTopByMode", {{"mode", "m"}, {"type", "total"}, {"location", "world"}, {"limit", "101"}}, "limit"},
        {"no push id", "/api/v1/user/onesignal", {}, "onesignalid"},
        {"push id with a NUL", "/api/v1/user/onesignal", {{"onesignalid", std::string("a\0b", 3)}}, "onesignalid"},
        {"platform id in broken UTF-8", "/api/v1/user/associateAccount", {{"platform", "gp"}, {"platform_id", "a\xff"}},
         "platform_id"},
        {"platform id with a NUL", "/api/v1/retrieveAccount", {{"platform", "gp"}, {"platform_id", std::string("x\0y", 3)}},
         "platform_id"},
        {"platform in broken UTF-8", "/api/v1/retrieveAccount", {{"platform", "g\xc3"}, {"platform_id", "x"}}, "platform"},
    };
    for (const Case& c : cases) {
        const Reply reply = post(c.path, c.params, token);
        EXPECT_EQ(reply.status, 400) << c.label;
        // The default "" makes a missing message fail this check, since the parameter's name
        // cannot be found in it. The message has to name the parameter at fault, not merely say
        // that something was wrong.
        EXPECT_NE(reply.body.value("message", "").find(c.mentions), std::string::npos) << c.label << ": " << reply.body.dump();
    }
    // The counterpart of the refusals: a name in multi-byte UTF-8 with a blank in it is accepted
    // and comes back unchanged.
    const std::string arabic = "فانوس رمضان";
    EXPECT_EQ(post("/api/v1/user/name", {{"name", arabic}}, token).body["data"]["name"], arabic);
}

TEST_P(ApiTest, ClientsThatNeverFinishARequestAreCutOffWithAClearError) {
    // The timeout of 1 s is well below the 5 s each case waits. With only two workers, four cases
    // that each kept one would leave none for the /healthz request at the end.
    config.requestTimeoutSeconds = 1;
    config.threads = 2;
    start();
    const std::string line(1000, 'h');
    struct Case {
        std::string label;
        // Sent once, right after connecting; each opening leaves the server waiting for more or
        // gives it something it cannot accept.
        std::string opening;
        // One more piece of the request, sent every 50 ms while the connection stays open.
        std::string drip;
        std::string status; // the reply's status line, when the server can still send one
    };
    const std::vector<Case> cases = {
        {"a byte at a time", "POST /api/v1/anonymous HTTP/1.1\r\nHost: x\r\nX-Slow: ", "s", ""},
        {"headers without end", "GET /healthz HTTP/1.1\r\n", "X-Flood: " + line + "\r\n", "HTTP/1.1 400"},
        {"body beyond its limit", "POST /api/v1/anonymous HTTP/1.1\r\nContent-Length: 1000000000000\r\n\r\n", line,
         "HTTP/1.1 413"},
        {"garbage", "\x16\x03\x01garbage\r\n\r\nGET /healthz HTTP/1.1\r\n\r\n", "", "HTTP/1.1 400"},
    };
    for (const Case& c : cases) {
        RawConnection connection(port);
        ASSERT_TRUE(connection.connected()) << c.label;
        connection.send(c.opening);
        bool closed = false;
        // 100 steps of up to 50 ms make the 5 s named in the failure message. The loop also reads
        // between sends, so it notices a close as soon as it comes and keeps any reply that
        // arrived before it.
        for (int step = 0; step < 100 && !closed; ++step) {
            if (!c.drip.empty()) {
                connection.send(std::string(c.drip));
            }
            closed = connection.receive(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(closed) << c.label << ": the connection was still open after 5 s";
        const std::string& reply = connection.received();
        // A reset may discard the reply of a client that is still sending; a reply, when it came, says why.
        if (!reply.empty()) {
            // An empty expected status accepts whichever status line came, but a reply that did
            // come must still carry a message.
            EXPECT_TRUE(c.status.empty() || reply.starts_with(c.status)) << c.label << ": " << reply.substr(0, 80);
            EXPECT_NE(reply.find("\"message\""), std::string::npos) << c.label;
            // The search starts at 1 to step over the reply's own status line. In the garbage case
            // a complete GET follows the bad bytes; a second status line would mean the server
            // went on to answer it on the same connection.
            EXPECT_EQ(reply.find("HTTP/1.1", 1), std::string::npos) << c.label << ": more than one reply";
        }
    }
    EXPECT_EQ(client->Get("/healthz")->status, 200);
}

TEST_P(ApiTest, IdleConnectionsGiveTheirWorkersToClientsThatWait) {
    // With two workers, eight idle connections would take four rounds of 5 s, so 20 s, before a
    // later client was served.
    config.threads = 2;
    start();
    // Each would hold a worker for the whole keep-alive timeout (5 s), one after the other.
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 8; ++i) {
        idle.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(idle.back()->connected());
    }
    // Three seconds is less than one keep-alive timeout, so waiting for even a single idle
    // connection to run out fails the test.
    client->set_read_timeout(3, 0);
    const auto health = client->Get("/healthz");
    ASSERT_TRUE(health) << "no reply while idle connections were open";
    EXPECT_EQ(health->status, 200);
}

TEST_P(ApiTest, RepliesAreWholeJsonWhateverRangeIsAsked) {
    start();
    const std::string token = anonymous();
    // The HTTP library can cut a body down to the range asked for and answer 206. These ask for
    // two bytes, for overlapping whole ranges and for all but the first five bytes; each must
    // still get 200 and the complete object.
    for (const std::string range : {"bytes=0-1", "bytes=0-,0-,0-,0-", "bytes=5-"}) {
        const auto result = client->Get("/api/v1/user/progress", {{"Authorization", "Bearer " + token}, {"Range", range}});
        ASSERT_TRUE(result) << range;
        EXPECT_EQ(result->status, 200) << range;
        const json body = json::parse(result->body, nullptr, false);
        // is_object has to be tested first, because value() throws on anything that is not an
        // object, such as the discarded result of a failed parse.
        EXPECT_TRUE(body.is_object() && body.value("result", "") == "success") << range << ": " << result->body;
    }
}

TEST_P(ApiTest, BoardsMarkThePlayerAndGiveTheRank) {
    start();
    const std::string a = anonymous();
    const std::string b = anonymous();
    const std::string c = anonymous();
    post("/api/v1/user/name", {{"name", "Amal"}}, a);
    post("/api/v1/user/name", {{"name", "Badr"}}, b);
    ASSERT_EQ(submit(a, "single_player", 300).status, 200);
    ASSERT_EQ(submit(b, "single_player", 200).status, 200);
    ASSERT_EQ(submit(c, "ramadan", 9).status, 200);

    const Reply reply = board(b, "weekly", "world");
    ASSERT_EQ(reply.status, 200);
    // Boards are served from ready bytes; they must be what the JSON writer makes of the reply,
    // also for names that need escaping, whether the reader is on the board or not.
    post("/api/v1/user/name", {{"name", "Am\"al \\ \u0641"}}, a);
    for (const std::string& token : {a, b, c}) {
        const auto raw = client->Post("/api/v1/score/getTopByMode", {{"Authorization", "Bearer " + token}},
                                      httplib::Params{{"mode", "single_player"}, {"type", "weekly"}, {"location", "world"}});
        ASSERT_TRUE(raw);
        EXPECT_EQ(raw->body, json::parse(raw->body).dump()) << raw->body;
        EXPECT_EQ(raw->get_header_value("Content-Type"), "application/json");
    }
    post("/api/v1/user/name", {{"name", "Amal"}}, a);
    EXPECT_EQ(reply.body["result"], "success");
    const json& users = reply.body["data"]["users"];
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0]["name"], "Amal");
    EXPECT_EQ(users[0]["score"], "300");
    EXPECT_EQ(users[0]["isCurrentUser"], false);
    EXPECT_EQ(users[1]["isCurrentUser"], true);
    for (const char* member : {"continent", "country", "city"}) {
        EXPECT_TRUE(users[0][member].is_string()) << member;
    }
    // The reader's own standing comes with the board, so it can be shown under the top 25.
    EXPECT_EQ(reply.body["data"]["rank"], 2);
    EXPECT_EQ(reply.body["data"]["score"], "200");
    EXPECT_EQ(board(a, "total", "world").body["data"]["score"], "300");
    EXPECT_EQ(board(c, "total", "world").body["data"]["rank"], 0);
    EXPECT_EQ(board(c, "total", "world").body["data"]["score"], "");
    EXPECT_EQ(board(c, "total", "world", "ramadan").body["data"]["score"], "9");
    const Reply below = post("/api/v1/score/getTopByMode",
                             {{"mode", "single_player"}, {"type", "weekly"}, {"location", "world"}, {"limit", "1"}}, b);
    EXPECT_EQ(below.body["data"]["users"].size(), 1u);
    EXPECT_EQ(below.body["data"]["rank"], 2);
    EXPECT_EQ(below.body["data"]["score"], "200");
    EXPECT_EQ(board(c, "total", "world", "ramadan").body["data"]["users"].size(), 1u);
    // Loopback has no country, so there is no country board to show.
    const Reply country = board(a, "total", "country");
    EXPECT_TRUE(country.body["data"]["users"].empty());
}

TEST_P(ApiTest, WeeklyBoardStartsEmptyOnMonday) {
    start();
    const std::string token = anonymous();
    ASSERT_EQ(submit(token, "single_player", 50).status, 200);
    // 7 * 86400 seconds is one week, so the clock lands on the first second of the next week, the
    // earliest moment at which the weekly board must be empty. The total board is not cut by week
    // and keeps the 50.
    clock.set(Clock::weekStart(wednesday) + 7 * 86400);
    EXPECT_TRUE(board(token, "weekly", "world").body["data"]["users"].empty());
    EXPECT_EQ(board(token, "total", "world").body["data"]["users"][0]["score"], "50");
}

TEST_P(ApiTest, ProgressIsSignedOnUploadAndReturnedAsSent) {
    start();
    const std::string token = anonymous();
    // An account that has never uploaded gets an empty string with its reply, not an error or a
    // missing member.
    EXPECT_EQ(get("/api/v1/user/progress?time=1", token).body["progress"], "");
    // The members are deliberately usable as an order check: specialCurrency stands before
    // purchasedBoards, so parsing the text and writing it again with sorted keys would not give
    // the same string back.
    const std::string progress = R"({"coins":120,"specialCurrency":3,"purchasedBoards":["Red"],"purchasedCharacters":[]})";
    const std::string stamp = std::to_string(clock.now());
    // The digest covers the salt, then the progress text, then the time, with nothing between
    // them: the values in the order of their parameter names, as for scores.
    const httplib::Params upload = {{"progress", progress}, {"time", stamp},
                                    {"hash", Crypto::md5Hex(salt + progress + stamp)}};
    const Reply saved = post("/api/v1/user/progress", upload, token);
    ASSERT_EQ(saved.status, 200);
    EXPECT_EQ(saved.body["progress"], progress);
    EXPECT_EQ(get("/api/v1/user/progress?time=" + stamp, token).body["progress"], progress);

    // The progress is a valid object here and only the hash is absent, so the 401 comes from the
    // signature.
    EXPECT_EQ(post("/api/v1/user/progress", {{"progress", "{}"}, {"time", stamp}}, token).status, 401);
    // Valid JSON with a correct signature, so the only thing wrong is that it is an array and not
    // an object; that is a 400.
    const std::string notObject = "[1,2]";
    EXPECT_EQ(post("/api/v1/user/progress",
                   {{"progress", notObject}, {"time", stamp}, {"hash", Crypto::md5Hex(salt + notObject + stamp)}}, token)
                  .status,
              400);
    // Neither refused upload may have replaced what was stored before.
    EXPECT_EQ(get("/api/v1/user/progress?time=" + stamp, token).body["progress"], progress);
}

TEST_P(ApiTest, PlatformAccountsAreRetrievedAndAssociated) {
    start();
    // The local variable hides the method of the same name, hence the explicit this.
    const httplib::Params platformUser = this->platformUser("g-1");
    EXPECT_EQ(post("/api/v1/retrieveAccount", platformUser).status, 404);

    const std::string a = anonymous();
    httplib::Params associate = platformUser;
    associate.emplace("name", "Amal");
    associate.emplace("replace", "from_backend");
    // No account holds g-1 yet, so this links it to the caller's own account, and the reply
    // repeats the token the caller already has. Retrieving later gives a different token for the
    // same account.
    const Reply linked = post("/api/v1/user/associateAccount", associate, a);
    ASSERT_EQ(linked.status, 200);
    EXPECT_EQ(linked.body["data"]["token"], a);
    EXPECT_EQ(linked.body["data"]["user"]["name"], "Amal");
    const std::string idA = linked.body["data"]["user"]["id"];

    const Reply retrieved = post("/api/v1/retrieveAccount", platformUser);
    ASSERT_EQ(retrieved.status, 200);
    EXPECT_EQ(retrieved.body["data"]["user"]["id"], idA);
    EXPECT_NE(retrieved.body["data"]["token"], a);

    // A second device with its own fresh account signs in as the same platform user.
    const std::string b = anonymous();
    httplib::Params plain = platformUser;
    plain.emplace("name", "Other");
    // Without "replace" the request is ambiguous: g-1 belongs to a's account while b is signed in
    // to another. The server answers 409 and leaves the choice to the client.
    EXPECT_EQ(post("/api/v1/user/associateAccount", plain, b).status, 409);
    // from_backend keeps the account already linked to g-1. The reply carries idA and a token for
    // it, and the profile request below proves that the token really opens that account.
    const Reply backend = post("/api/v1/user/associateAccount", associate, b);
    ASSERT_EQ(backend.status, 200);
    EXPECT_EQ(backend.body["data"]["user"]["id"], idA);
    EXPECT_EQ(backend.body["data"]["user"]["name"], "Amal");
    const std::string switched = backend.body["data"]["token"];
    EXPECT_EQ(post("/api/v1/user/profile", {}, switched).body["data"]["id"], idA);

    // from_device is the opposite choice: b's own account stays and g-1 moves over to it. The old
    // token b is used again, so it still has to stand for b's account after the from_backend
    // switch.
    httplib::Params device = plain;
    device.emplace("replace", "from_device");
    const Reply moved = post("/api/v1/user/associateAccount", device, b);
    ASSERT_EQ(moved.status, 200);
    EXPECT_NE(moved.body["data"]["user"]["id"], idA);
    // A fresh retrieve must now lead to the device's account, which shows that the link itself
    // moved and not just this one reply.
    EXPECT_EQ(post("/api/v1/retrieveAccount", platformUser).body["data"]["user"]["id"], moved.body["data"]["user"]["id"]);
}

// Knowing a platform user's id is not enough to take their account: retrieve and associate
// answer only to a proof that the platform signed for that user.
TEST_P(ApiTest, PlatformAccountsAnswerOnlyToAProofOfTheUser) {
    start();
    const std::string owner = anonymous();
    httplib::Params link = platformUser("g-7");
    link.emplace("replace", "from_backend");
    ASSERT_EQ(post("/api/v1/user/associateAccount", link, owner).status, 200);

    // Has keys of its own that the server was never given. It signs the very same claims as the
    // valid proof, so nothing but the signature can make the difference.
    const server::testing::ProofMinter stranger;
    const auto withProof = [](std::string id, std::string proof) {
        return httplib::Params{{"platform", "google"}, {"platform_id", id}, {"identity_proof", proof}, {"replace", "from_backend"}};
    };
    const auto claims = server::testing::ProofMinter::claimsFor("g-7", wednesday);
    auto expired = claims;
    // An hour before the clock's time. The proof is later signed with the right key, so it is
    // refused for its age alone.
    expired["exp"] = wednesday - 3600;
    struct Case {
        const char* label;
        httplib::Params params;
        int status;
    };
    // Each case breaks one thing. A proof that fails is 401, while apple is 403 even though its
    // proof is genuine, because identityTrust has an entry for google only.
    const std::vector<Case> cases = {
        {"no proof", {{"platform", "google"}, {"platform_id", "g-7"}, {"replace", "from_backend"}}, 401},
        {"unknown key", withProof("g-7", stranger.mint(claims)), 401},
        {"expired", withProof("g-7", platformKeys.mint(expired)), 401},
        {"proof of another user", withProof("g-7", platformKeys.mint(server::testing::ProofMinter::claimsFor("g-8", wednesday))), 401},
        {"platform without keys", {{"platform", "apple"}, {"platform_id", "g-7"}, {"identity_proof", platformKeys.mint(claims)}}, 403},
    };
    // A valid account, so that a 401 from associate is about the proof and cannot come from the
    // bearer token.
    const std::string intruder = anonymous();
    for (const Case& c : cases) {
        const Reply retrieved = post("/api/v1/retrieveAccount", c.params);
        EXPECT_EQ(retrieved.status, c.status) << c.label << ": " << retrieved.body.dump();
        // A refusal must not carry an account or a token along with its error.
        EXPECT_FALSE(retrieved.body.contains("data")) << c.label;
        const Reply associated = post("/api/v1/user/associateAccount", c.params, intruder);
        EXPECT_EQ(associated.status, c.status) << c.label << ": " << associated.body.dump();
        EXPECT_FALSE(associated.body.contains("data")) << c.label;
    }
    // After all the refused attempts g-7 still leads to the account it was linked to at the start;
    // the ids are compared because every retrieve returns another token.
    const Reply retrieved = post("/api/v1/retrieveAccount", platformUser("g-7"));
    ASSERT_EQ(retrieved.status, 200);
    EXPECT_EQ(retrieved.body["data"]["user"]["id"], post("/api/v1/user/profile", {}, owner).body["data"]["id"])
        << "the platform user still belongs to its owner";
}

TEST_P(ApiTest, ConfigurationIsOpenAndKeyLookupsNeedAToken) {
    start();
    const Reply all = post("/api/v1/user/config", {{"time", "1"}});
    ASSERT_EQ(all.status, 200);
    // The entries come back sorted by key: android_url, android_version, b. That puts
    // android_version at index 1 although SetUp lists it first.
    ASSERT_EQ(all.body["data"].size(), 3u);
    EXPECT_EQ(all.body["data"][1]["key"], "android_version");
    EXPECT_EQ(all.body["data"][1]["value"], "1.0.4,1.0.5");

    EXPECT_EQ(post("/api/v1/user/keyConfig", {{"key", "b"}}).status, 401);
    const std::string token = anonymous();
    EXPECT_EQ(post("/api/v1/user/keyConfig", {{"key", "b"}}, token).body["data"]["value"], "2");
    EXPECT_EQ(post("/api/v1/user/keyConfig", {{"key", "nope"}}, token).status, 404);
    // An unknown key is left out without an error, so three names give two entries. They follow
    // the order of the request, not of the keys: b comes first and android_url is at index 1.
    const Reply some = post("/api/v1/user/keysConfig", {{"keys", "b,nope,android_url"}}, token);
    ASSERT_EQ(some.body["data"].size(), 2u);
    EXPECT_EQ(some.body["data"][1]["value"], "https://store.invalid/a");
}

TEST_P(ApiTest, EndpointsNotOfferedAnswerWithAnErrorMessage) {
    start();
    const std::string token = anonymous();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"GET", "/api/v1/user/winBox"},          {"POST", "/api/v1/user/checkBoxes"},
        {"POST", "/api/v1/user/box"},            {"POST", "/api/v1/user/upgradeBox"},
        {"GET", "/api/v1/user/inventory"},       {"GET", "/api/v1/user/userBoxDetails?id=1"},
        {"GET", "/api/v1/user/userCurrencies"},  {"POST", "/api/v1/user/buyCardReward"},
        {"GET", "/api/v1/user/unlockedFamilyRewards"}, {"GET", "/api/v1/user/checkRows"},
        {"POST", "/api/v1/user/objectives"},     {"POST", "/api/v1/user/saveObjectivesStars"},
        {"POST", "/api/v1/user/getTrophies"},    {"POST", "/api/v1/user/updateMultiplayerScore"},
        {"POST", "/api/v1/facebook"},
    };
    for (const auto& [method, path] : cases) {
        // The reply has to be 501 for a caller with a valid token and the right method, so neither
        // a 401 nor a 405 can stand in for it.
        const Reply reply = method == "GET" ? get(path, token) : post(path, {{"time", "1"}}, token);
        EXPECT_EQ(reply.status, 501) << path;
        EXPECT_NE(reply.body.value("message", "").find("does not offer"), std::string::npos) << path;
    }
    // A path that is not known at all is 404, which keeps 501 for endpoints that are known but not
    // offered.
    EXPECT_EQ(post("/api/v1/no/such/path", {}, token).status, 404);
}

// Requests built from protocol's description alone (path, method, fields, token, signature)
// reach the handler of every path the server offers, and every field at its described
// longest passes the server's limit while one byte more is refused by name, so neither side
// can change a path, a method, a field, the signing rule or a limit without the other.
TEST_P(ApiTest, RequestsBuiltFromTheSharedDescriptionAreTheOnesTheServerTakes) {
    using protocol::ApiDescription;
    using protocol::Endpoint;
    namespace field = protocol::field;
    start();
    const std::string token = anonymous();
    const httplib::Params user = platformUser("g-described");
    ASSERT_EQ(post("/api/v1/user/associateAccount", user, token).status, 200);
    const Reply ticket = post("/api/v1/run/ticket", {}, token);
    ASSERT_EQ(ticket.status, 200);
    std::map<std::string, std::string> samples = {
        {field::name, "Layla"},         {field::replace, "from_device"},       {field::value, "120"},
        {field::mode, "single_player"}, {field::type, "weekly"},               {field::location, "world"},
        {field::limit, "10"},           {field::onesignalId, "push-1"},        {field::progress, R"({"coins":5})"},
        {field::key, "b"},              {field::keys, "b,android_url"},        {field::record, protocol::Base64::encode("x")},
        {field::ticket, ticket.body["data"]["ticket"].get<std::string>()},
        {field::id, "5"},               {field::customId, "card-1"},           {field::currencyName, "gems"},
        {field::level, "3"},            {field::stars, "3"},                   {field::win, "1"},
        {field::opponentTrophies, "10"}, {field::opponentId, "p-2"},           {field::facebookToken, "fb"},
    };
    for (const auto& [name, value] : user) samples[name] = value;
    const auto send = [&](const Endpoint& endpoint, std::map<std::string, std::string> params) {
        params[field::time] = std::to_string(clock.now());
        if (endpoint.access == protocol::Access::Signed) {
            params[field::hash] = protocol::RequestSignature::sign(server::testing::testSalt, params);
        }
        const std::string bearer = endpoint.access == protocol::Access::Open ? "" : token;
        if (endpoint.method == "GET") {
            httplib::Params query(params.begin(), params.end());
            return get(httplib::append_query_params(std::string(endpoint.path), query), bearer);
        }
        return post(std::string(endpoint.path), httplib::Params(params.begin(), params.end()), bearer);
    };
    for (const Endpoint& endpoint : ApiDescription::endpoints()) {
        const std::string path(endpoint.path);
        std::map<std::string, std::string> params;
        for (const std::string_view name : endpoint.fields) {
            if (!name.empty()) params[std::string(name)] = samples.at(std::string(name));
        }
        const Reply reply = send(endpoint, params);
        if (!endpoint.notOffered.empty()) {
            EXPECT_EQ(reply.status, 501) << path;
        } else if (endpoint.path == ApiDescription::runRecord.path) {
            // The handler itself answers: this fixture has no verify program.
            EXPECT_EQ(reply.body.value("message", ""), "This server does not verify run records") << reply.body.dump();
        } else {
            EXPECT_EQ(reply.status, 200) << endpoint.method << " " << path << ": " << reply.body.dump();
        }
        for (const std::string_view name : endpoint.fields) {
            if (name.empty() || !endpoint.notOffered.empty()) continue;
            const std::size_t longest = ApiDescription::longestValue(name);
            const auto tooLong = [&](std::size_t size) {
                auto stretched = params;
                stretched[std::string(name)] = std::string(size, '7');
                return send(endpoint, stretched).body.value("message", "").find("is too long") != std::string::npos;
            };
            EXPECT_FALSE(tooLong(longest)) << path << " " << name;
            EXPECT_TRUE(tooLong(longest + 1)) << path << " " << name;
        }
    }
}

// The game's URLs are its base URL ("http://host/") followed by "/api/...".
TEST_P(ApiTest, PathsAreAnsweredAlsoWithTheTwoSlashesTheGameSends) {
    start();
    const Reply account = post("//api/v1/anonymous", {});
    ASSERT_EQ(account.status, 200);
    const std::string token = account.body["data"]["token"].get<std::string>();
    EXPECT_EQ(post("//api/v1/user/score", signedScore("single_player", "42", clock.now()), token).status, 200);
    const Reply top = post("//api/v1/score/getTopByMode",
                           {{"mode", "single_player"}, {"type", "total"}, {"location", "world"}, {"limit", "25"}}, token);
    ASSERT_EQ(top.status, 200);
    EXPECT_EQ(top.body["data"]["users"][0]["score"], "42") << top.body.dump();
    EXPECT_EQ(get("//api/v1/user/winBox", token).status, 501);
    // A request built by hand, to ask a POST path with GET. The 405 shows that the two-slash path
    // was recognised; an unknown one would have been 404.
    httplib::Request wrongMethod;
    wrongMethod.method = "GET";
    wrongMethod.path = "//api/v1/user/score";
    EXPECT_EQ(client->send(wrongMethod)->status, 405);
    // One extra slash is accepted, not any number of them.
    EXPECT_EQ(post("///api/v1/anonymous", {}).status, 404);
}

TEST_P(ApiTest, AKnownPathAskedWithAnotherMethodNamesTheMethodsItAnswers) {
    start();
    // The third member is the exact Allow header, so a path with two methods pins their order and
    // separator as well. winBox is not offered, yet a POST to it gets 405 and not 501: the method
    // is judged first.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"GET", "/api/v1/user/score", "POST"},
        {"PUT", "/api/v1/anonymous", "POST"},
        {"DELETE", "/api/v1/user/progress", "GET, POST"},
        {"POST", "/healthz", "GET"},
        {"POST", "/api/v1/user/winBox", "GET"},
    };
    for (const auto& [method, path, allowed] : cases) {
        httplib::Request request;
        request.method = method;
        request.path = path;
        const auto result = client->send(request);
        ASSERT_TRUE(result) << method << " " << path;
        EXPECT_EQ(result->status, 405) << method << " " << path;
        EXPECT_EQ(result->get_header_value("Allow"), allowed) << method << " " << path;
        EXPECT_NE(json::parse(result->body, nullptr, false).value("message", "").find(allowed), std::string::npos)
            << result->body;
    }
    // With no method to name, an unknown path stays 404 whatever it is asked with.
    EXPECT_EQ(client->Delete("/api/v1/no/such/path")->status, 404);
}

TEST_P(ApiTest, OnlyConfiguredModesHaveBoards) {
    config.modes = {"single_player", "ramadan", "eid"};
    start();
    const std::string token = anonymous();
    EXPECT_EQ(submit(token, "eid", 5).status, 200);
    EXPECT_EQ(board(token, "total", "world", "eid").body["data"]["users"].size(), 1u);
    // Modes are compared whole and by case: one is unknown, one differs in a capital and one
    // merely begins with a configured name. The message lists the modes in the order they were
    // configured, and reading a board is refused just like submitting.
    for (const std::string mode : {"made_up", "Single_player", "ramadan2"}) {
        const Reply submitted = submit(token, mode, 5);
        EXPECT_EQ(submitted.status, 400) << mode;
        EXPECT_NE(submitted.body.value("message", "").find("single_player, ramadan, eid"), std::string::npos) << mode;
        EXPECT_EQ(board(token, "total", "world", mode).status, 400) << mode;
    }
}

TEST_P(ApiTest, IssuingTokensBeyondTheCapRevokesTheOldest) {
    config.tokensPerAccount = 3;
    start();
    const std::string first = anonymous();
    ASSERT_EQ(post("/api/v1/user/associateAccount", platformUser("g-7"), first).status, 200);
    std::vector<std::string> tokens = {first};
    for (int i = 0; i < 4; ++i) {
        // All within one second: only the order they were issued in tells the oldest.
        const Reply signedIn = post("/api/v1/retrieveAccount", platformUser("g-7"));
        ASSERT_EQ(signedIn.status, 200);
        tokens.push_back(signedIn.body["data"]["token"]);
    }
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(post("/api/v1/user/profile", {}, tokens[i]).status, i < 2 ? 401 : 200) << "token " << i;
    }
}

TEST_P(ApiTest, RateLimitsRefuseBurstsPerAddress) {
    // At 0.001 per second a single request takes 1000 s to be earned back, so the burst of 5 is
    // all the test has. The three account requests use three of it, the refused one included, and
    // two config requests use the rest; the sixth request is over the limit. The third account is
    // refused earlier by its own cap of 2 per minute.
    config.rateLimitPerSecond = 0.001;
    config.rateLimitBurst = 5;
    config.accountsPerMinute = 2;
    start();
    EXPECT_EQ(post("/api/v1/anonymous", {}).status, 200);
    EXPECT_EQ(post("/api/v1/anonymous", {}).status, 200);
    EXPECT_EQ(post("/api/v1/anonymous", {}).status, 429);
    EXPECT_EQ(post("/api/v1/user/config", {}).status, 200);
    EXPECT_EQ(post("/api/v1/user/config", {}).status, 200);
    const Reply limited = post("/api/v1/user/config", {});
    EXPECT_EQ(limited.status, 429);
    EXPECT_TRUE(limited.body["message"].is_string());
    // The burst is used up by now, so this also shows that /healthz is not counted against it.
    EXPECT_EQ(client->Get("/healthz")->status, 200);
}

// An IPv6 subscriber holds a whole /64, so it counts as one address; an account counts as one
// client over every address it comes from.
TEST_P(ApiTest, RateLimitsCountAnIpv6PrefixAsOneAddressAndAnAccountOverAllItsAddresses) {
    config.rateLimitPerSecond = 0.001;
    config.rateLimitBurst = 3;
    config.accountsPerMinute = 2;
    config.trustedProxies = {"127.0.0.1"};
    start();
    const auto from = [](const std::string& address) { return httplib::Headers{{"X-Forwarded-For", address}}; };
    struct Case {
        const char* address;
        int status;
    };
    for (const Case c : {Case{"2001:db8:1:2::1", 200}, Case{"2001:db8:1:2::2", 200}, Case{"2001:db8:1:2:ffff:1:2:3", 429},
                         Case{"2001:db8:1:3::1", 200}, Case{"203.0.113.1", 200}, Case{"203.0.113.2", 200}}) {
        EXPECT_EQ(post("/api/v1/anonymous", {}, "", from(c.address)).status, c.status) << c.address;
    }
    const std::string token = anonymous(from("2001:db8:9::1"));
    for (int i = 0; i < 4; ++i) {
        const Reply profile = post("/api/v1/user/profile", {}, token, from("198.51.100." + std::to_string(i + 1)));
        EXPECT_EQ(profile.status, i < 3 ? 200 : 429) << "request " << i << " of the account: " << profile.body.dump();
        if (i == 3) {
            EXPECT_NE(profile.body.value("message", "").find("this account"), std::string::npos) << profile.body.dump();
        }
    }
}

// Devices that associate one platform user at the same moment: exactly one links it, and
// every device told it succeeded holds the account that is linked.
TEST_P(ApiTest, ConcurrentAssociationsOfOnePlatformUserLinkExactlyOne) {
    constexpr int devices = 8;
    start();
    int round = 0;
    for (const std::string replace : {"", "from_backend"}) {
        const std::string platformId = "g-race-" + std::to_string(++round);
        std::vector<std::string> tokens;
        for (int i = 0; i < devices; ++i) {
            tokens.push_back(anonymous());
        }
        std::vector<Reply> replies(devices);
        std::latch together(devices);
        std::vector<std::thread> threads;
        for (int i = 0; i < devices; ++i) {
            threads.emplace_back([&, i] {
                httplib::Params params = platformUser(platformId);
                if (!replace.empty()) {
                    params.emplace("replace", replace);
                }
                httplib::Client own("127.0.0.1", port);
                together.arrive_and_wait();
                replies[i] = read(own.Post("/api/v1/user/associateAccount", {{"Authorization", "Bearer " + tokens[i]}},
                                           params));
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        const Reply owner = post("/api/v1/retrieveAccount", platformUser(platformId));
        ASSERT_EQ(owner.status, 200) << replace;
        const std::string linkedId = owner.body["data"]["user"]["id"];
        int linkedOwn = 0;
        for (int i = 0; i < devices; ++i) {
            const Reply& reply = replies[i];
            if (reply.status == 200) {
                EXPECT_EQ(reply.body["data"]["user"]["id"], linkedId) << replace << " device " << i << " was told a lie";
                linkedOwn += reply.body["data"]["token"] == tokens[i] ? 1 : 0;
            } else {
                EXPECT_EQ(reply.status, 409) << replace << " device " << i << ": " << reply.body.dump();
                EXPECT_TRUE(reply.body["message"].is_string()) << reply.body.dump();
            }
        }
        EXPECT_EQ(linkedOwn, 1) << replace;
    }
}

// Names are shown to every player: text that turns the board around it, hides itself or
// shows nothing is refused with the reason, and the name the player had stays.
TEST_P(ApiTest, NamesThatWouldMisleadOtherPlayersAreRefusedAndTheNameKept) {
    start();
    const std::string token = anonymous();
    ASSERT_EQ(post("/api/v1/user/name", {{"name", "Amal"}}, token).status, 200);
    for (const std::string name : {"\u202eevil", "a\u200bb", "line\u2028break", "\ufeffAmal", "   "}) {
        const Reply refused = post("/api/v1/user/name", {{"name", name}}, token);
        EXPECT_EQ(refused.status, 400) << name;
        EXPECT_TRUE(refused.body.value("message", "").starts_with("name must not")) << refused.body.dump();
        httplib::Params associate = platformUser("g-name");
        associate.emplace("name", name);
        EXPECT_EQ(post("/api/v1/user/associateAccount", associate, token).status, 400) << name;
    }
    EXPECT_EQ(post("/api/v1/user/profile", {}, token).body["data"]["name"], "Amal");
    const std::string persian = "\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645";
    EXPECT_EQ(post("/api/v1/user/name", {{"name", persian}}, token).body["data"]["name"], persian);
}

TEST_P(ApiTest, LocationComesFromTheForwardedAddressOfATrustedProxyOnly) {
    // The country can only be looked up with this database, which a machine may not have; the test
    // is then skipped, not failed.
    if (!std::filesystem::exists(config.geoipCountryV4)) {
        GTEST_SKIP() << "no GeoIP country database at " << config.geoipCountryV4;
    }
    auto countryOf = [this](const std::string& token) {
        return post("/api/v1/user/profile", {}, token).body["data"]["country"].get<std::string>();
    };
    start();
    const httplib::Headers forwarded = {{"X-Forwarded-For", "8.8.8.8"}};
    // The header is ignored, which leaves the loopback address of the connection, and that has no
    // country.
    EXPECT_EQ(countryOf(anonymous(forwarded)), "") << "forwarded address of an untrusted peer was believed";
    // The server is built from config in start(), so the new proxy list takes effect only after a
    // restart. start() also replaces the client, since the port may be another one.
    stop();
    config.trustedProxies = {"127.0.0.1"};
    start();
    const std::string token = anonymous(forwarded);
    // The same header now counts, because the peer that sent it is on the list. In the last
    // request the rightmost address is a private one without a country, so an answer of US there
    // would mean the left one had been used.
    EXPECT_EQ(countryOf(token), "US");
    EXPECT_EQ(post("/api/v1/user/profile", {}, token).body["data"]["continent"], "NA");
    // Only the hop our proxy appended counts; what the client wrote further left does not.
    EXPECT_EQ(countryOf(anonymous({{"X-Forwarded-For", "8.8.8.8, 10.1.2.3"}})), "");
}

TEST_P(ApiTest, RequestLogCarriesNoTokenSaltOrSignature) {
    start();
    const std::string token = anonymous();
    const httplib::Params params = signedScore("single_player", "77", clock.now());
    ASSERT_EQ(post("/api/v1/user/score", params, token).status, 200);
    get("/api/v1/user/progress?time=1&token=" + token, token);
    // The reply is not looked at; the request is made so that the log also holds a line for a
    // score signed with a time far in the past.
    post("/api/v1/user/score", signedScore("single_player", "78", clock.now() - 9999), token);
    // Stopping joins the serving thread, so the log is finished before it is read. It now covers a
    // token sent as a header and one put in the query string of the progress request.
    stop();
    // logHas takes this same mutex, which is not recursive, so it must not be called while the
    // lock is held.
    const std::lock_guard lock(logMutex);
    // Four requests were made: the account, the score, the progress and the second score. An empty
    // log would pass every search below without proving anything.
    ASSERT_GE(logLines.size(), 4u);
    bool sawScore = false;
    for (const std::string& line : logLines) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find(salt), std::string::npos) << line;
        EXPECT_EQ(line.find(params.find("hash")->second), std::string::npos) << line;
        // Makes sure that the log does describe the request, with method, path and status, and is
        // not clean merely for want of content.
        sawScore = sawScore || line.find("POST /api/v1/user/score 200") != std::string::npos;
    }
    EXPECT_TRUE(sawScore);
}

// Every test runs once for each back end, with the back end's name in the test's name. Where
// PostgreSQL cannot be had, SetUp skips that half and the SQLite half still runs.
INSTANTIATE_TEST_SUITE_P(Backends, ApiTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return server::testing::backendName(info.param); });

} // namespace
