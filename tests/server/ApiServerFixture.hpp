// A game server over real HTTP on a fresh database of either back end, for the API tests:
// the configuration every such test starts from, the server started and stopped on a port of
// its own, requests with a bearer token, signed score submits, and the lines of its log.
#pragma once

#include "ServerTestSupport.hpp"
#include "server/GameServer.hpp"
#include "server/common/ManualClock.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace server::testing {

constexpr std::int64_t wednesday = 1798027200; // 2026-12-23 12:00:00 UTC
inline const std::string testSalt = "Test-salt_0123456789abc";

struct Reply {
    int status = 0;
    nlohmann::json body;
};

class ApiServerFixture : public ::testing::TestWithParam<Backend> {
protected:
    // Skips the test when PostgreSQL is asked for and cannot be had; a subclass adds its
    // settings after calling this, unless the test is skipped.
    void SetUp() override;
    void TearDown() override { stop(); }

    void start();
    void stop();

    Reply post(const std::string& path, const httplib::Params& params, const std::string& token = "",
               const httplib::Headers& extra = {});
    Reply get(const std::string& pathAndQuery, const std::string& token);
    static Reply read(const httplib::Result& result);

    std::string anonymous(const httplib::Headers& extra = {});
    // Signed the way the game signs: salt, then the values in name order (mode, time, value).
    httplib::Params signedScore(const std::string& mode, const std::string& value, std::int64_t time) const;
    Reply submit(const std::string& token, const std::string& mode, std::int64_t value);
    bool logHas(const std::string& text);

    TempDir dir;
    ManualClock clock{wednesday};
    ServerConfig config;
    std::unique_ptr<GameServer> server;
    std::thread serving;
    std::unique_ptr<httplib::Client> client;
    int port = 0;
    std::mutex logMutex;
    std::vector<std::string> logLines;
};

}  // namespace server::testing
