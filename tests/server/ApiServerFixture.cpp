// The API tests' server on a fresh database: see ApiServerFixture.hpp.
#include "ApiServerFixture.hpp"

#include "server/common/Crypto.hpp"

#include <algorithm>

namespace server::testing {

void ApiServerFixture::SetUp() {
    const auto url = freshDatabaseUrl(GetParam(), dir);
    if (!url) {
        GTEST_SKIP() << PostgresHarness::skipReason();
    }
    config.listen = "127.0.0.1";
    config.port = 0;
    config.databaseUrl = *url;
    config.signingSalt = testSalt;
    config.threads = 8;
    config.dbConnections = 4;
    config.sqliteSynchronous = "normal";
    config.rateLimitPerSecond = 0;
    config.accountsPerMinute = 0;
    // The API tests read boards of submitted scores, as development shows them; the run ticket
    // tests ask for verified boards.
    config.boards = "all";
}

void ApiServerFixture::start() {
    server = std::make_unique<GameServer>(config, clock, [this](const std::string& line) {
        const std::lock_guard lock(logMutex);
        logLines.push_back(line);
    });
    // Binding before the thread starts means the port is known, and the client can be made,
    // without waiting for serve.
    port = server->bind();
    serving = std::thread([this] { server->serve(); });
    client = std::make_unique<httplib::Client>("127.0.0.1", port);
}

void ApiServerFixture::stop() {
    // A null server makes this a no-op, so a test may stop early and TearDown can call it again.
    // The join comes before reset because the thread still uses the server.
    if (server) {
        server->stop();
        serving.join();
        server.reset();
    }
}

Reply ApiServerFixture::post(const std::string& path, const httplib::Params& params, const std::string& token,
                             const httplib::Headers& extra) {
    httplib::Headers headers = extra;
    if (!token.empty()) {
        headers.emplace("Authorization", "Bearer " + token);
    }
    return read(client->Post(path.c_str(), headers, params));
}

Reply ApiServerFixture::get(const std::string& pathAndQuery, const std::string& token) {
    return read(client->Get(pathAndQuery.c_str(), {{"Authorization", "Bearer " + token}}));
}

Reply ApiServerFixture::read(const httplib::Result& result) {
    if (!result) {
        ADD_FAILURE() << "no reply";
        return {};
    }
    // With exceptions off, a body that is not JSON becomes a discarded value, and the status still
    // reaches the test.
    return {result->status, nlohmann::json::parse(result->body, nullptr, false)};
}

std::string ApiServerFixture::anonymous(const httplib::Headers& extra) {
    const Reply reply = post("/api/v1/anonymous", {}, "", extra);
    EXPECT_EQ(reply.status, 200);
    return reply.body["data"]["token"].get<std::string>();
}

httplib::Params ApiServerFixture::signedScore(const std::string& mode, const std::string& value, std::int64_t time) const {
    const std::string stamp = std::to_string(time);
    return {{"mode", mode}, {"value", value}, {"time", stamp}, {"hash", Crypto::md5Hex(testSalt + mode + stamp + value)}};
}

Reply ApiServerFixture::submit(const std::string& token, const std::string& mode, std::int64_t value) {
    return post("/api/v1/user/score", signedScore(mode, std::to_string(value), clock.now()), token);
}

bool ApiServerFixture::logHas(const std::string& text) {
    const std::lock_guard lock(logMutex);
    return std::any_of(logLines.begin(), logLines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

}  // namespace server::testing
