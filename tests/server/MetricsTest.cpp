// The Prometheus endpoint on its own port: request counters by path and status and the latency
// histogram moving with the requests made, the refusals of the HTTP layer and the rate limits
// counted by reason, the gauges; and request lines as JSON objects when the log is set so.
#include "ApiServerFixture.hpp"
#include "ServerTestSupport.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <sstream>
#include <thread>

using namespace server;
using server::testing::Backend;
using server::testing::RawConnection;
using json = nlohmann::json;

namespace {

class MetricsTest : public server::testing::ApiServerFixture {
protected:
    void SetUp() override {
        ApiServerFixture::SetUp();
        config.metricsListen = "127.0.0.1";
        config.metricsPort = 0;
    }

    std::string scrape() {
        httplib::Client metrics("127.0.0.1", server->metricsPort());
        const auto reply = metrics.Get("/metrics");
        if (!reply || reply->status != 200) {
            ADD_FAILURE() << "no metrics";
            return {};
        }
        return reply->body;
    }

    // The value of one series ("name{labels}" exactly as written), 0 when it is not there.
    double sample(const std::string& series) {
        std::istringstream lines(scrape());
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with(series + " ")) {
                return std::stod(line.substr(series.size() + 1));
            }
        }
        return 0;
    }

    void waitFor(const std::string& series, double atLeast) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (sample(series) < atLeast && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_GE(sample(series), atLeast) << series;
    }

    // The status of the reply a raw client gets for `bytes` (0 when the connection closes silently).
    int statusFor(const std::string& bytes, std::chrono::milliseconds most = std::chrono::milliseconds(5000)) {
        RawConnection raw(port);
        raw.send(bytes);
        const auto deadline = std::chrono::steady_clock::now() + most;
        while (raw.received().find("\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            if (raw.receive(std::chrono::milliseconds(50))) {
                break;
            }
        }
        const std::string& reply = raw.received();
        return reply.starts_with("HTTP/1.1 ") ? std::stoi(reply.substr(9, 3)) : 0;
    }

    static std::string requests(const std::string& path, const std::string& status) {
        return "lantern_http_requests_total{path=\"" + path + "\",status=\"" + status + "\"}";
    }
    static std::string refusals(const std::string& reason) { return "lantern_refusals_total{reason=\"" + reason + "\"}"; }
};

TEST_P(MetricsTest, CountersMoveWithTheRequestsMade) {
    start();
    const std::string board = "/api/v1/score/getTopByMode";
    const double writesBefore = sample("lantern_db_write_duration_seconds_count");
    EXPECT_EQ(sample(requests(board, "200")), 0);

    const std::string token = anonymous();
    const httplib::Params read = {{"mode", "single_player"}, {"type", "weekly"}, {"location", "world"}};
    EXPECT_EQ(post(board, read, token).status, 200);
    EXPECT_EQ(post(board, read, token).status, 200);
    EXPECT_EQ(post("/" + board, read, token).status, 200); // the game's own spelling counts as the same path
    EXPECT_EQ(post("/api/v1/user/profile", {}, std::string(64, 'f')).status, 401);
    EXPECT_EQ(get("/no/such/path/" + std::string(40, 'x'), token).status, 404);
    EXPECT_EQ(submit(token, "single_player", 77).status, 200);

    EXPECT_EQ(sample(requests("/api/v1/anonymous", "200")), 1);
    EXPECT_EQ(sample(requests(board, "200")), 3);
    EXPECT_EQ(sample(requests("/api/v1/user/profile", "401")), 1);
    EXPECT_EQ(sample(requests("other", "404")), 1);
    EXPECT_EQ(sample(requests("/api/v1/user/score", "200")), 1);
    EXPECT_EQ(sample("lantern_http_request_duration_seconds_count"), 7);
    EXPECT_EQ(sample("lantern_http_request_duration_seconds_bucket{le=\"+Inf\"}"), 7);
    EXPECT_GT(sample("lantern_http_request_duration_seconds_sum"), 0);
    // The new account and the score are written at least; the rank counts' fold writes too.
    EXPECT_GE(sample("lantern_db_write_duration_seconds_count"), writesBefore + 2);
    const RawConnection held(port);
    waitFor("lantern_http_open_connections", 1);
    const std::string text = scrape();
    EXPECT_NE(text.find("lantern_verify_queue_length 0"), std::string::npos);
    EXPECT_NE(text.find("lantern_verify_verdicts_total{verdict=\"rejected\"} 0"), std::string::npos);
    // Only the metrics port serves them.
    EXPECT_EQ(get("/metrics", token).status, 404);
}

TEST_P(MetricsTest, RefusalsAreCountedByReason) {
    config.rateLimitPerSecond = 0.001;
    config.rateLimitBurst = 2;
    config.requestTimeoutSeconds = 1;
    start();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(post("/api/v1/user/config", {}).status, 200);
    }
    EXPECT_EQ(post("/api/v1/user/config", {}).status, 429);
    EXPECT_EQ(statusFor("POST /api/v1/anonymous HTTP/1.1\r\nHost: x\r\nContent-Length: 70000\r\n\r\n"), 413);
    EXPECT_EQ(statusFor("GET /healthz HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(40000, 'b') + "\r\n\r\n"), 400);
    EXPECT_EQ(statusFor("GET /healthz HTTP/1.1\r\nHost: x\r\n"), 400); // never finished
    EXPECT_EQ(statusFor("NOT HTTP AT ALL\r\n\r\n"), 400);
    EXPECT_EQ(sample(refusals("rate")), 1);
    EXPECT_EQ(sample(refusals("size")), 2);
    EXPECT_EQ(sample(refusals("slow")), 1);
    EXPECT_EQ(sample(refusals("malformed")), 1);
    EXPECT_EQ(sample(refusals("connections")), 0);

    stop();
    config.maxConnections = 2;
    config.requestTimeoutSeconds = 30;
    start();
    // Half-sent requests keep both connections busy, so neither can be closed to make room.
    RawConnection first(port);
    RawConnection second(port);
    first.send("GET /healthz HTTP/1.1\r\n");
    second.send("GET /healthz HTTP/1.1\r\n");
    waitFor("lantern_http_open_connections", 2);
    EXPECT_EQ(statusFor("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"), 503);
    EXPECT_EQ(sample(refusals("connections")), 1);
}

TEST_P(MetricsTest, RequestLinesAreJsonObjectsWhenTheLogIsSetSo) {
    config.metricsListen.clear();
    config.logFormat = "json";
    start();
    EXPECT_EQ(server->metricsPort(), 0);
    EXPECT_EQ(statusFor("GET /a\"b\\c HTTP/1.1\r\nHost: x\r\n\r\n"), 404);
    std::optional<json> line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!line && std::chrono::steady_clock::now() < deadline) {
        {
            const std::lock_guard lock(logMutex);
            for (const std::string& text : logLines) {
                const json parsed = json::parse(text, nullptr, false);
                ASSERT_FALSE(parsed.is_discarded()) << text;
                if (parsed.contains("path")) {
                    line = parsed;
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(line);
    EXPECT_EQ((*line)["path"], "/a\"b\\c");
    EXPECT_EQ((*line)["status"], 404);
    EXPECT_EQ((*line)["method"], "GET");
    EXPECT_EQ((*line)["client"], "127.0.0.1");
    EXPECT_TRUE((*line)["ms"].is_number());
    EXPECT_TRUE((*line)["time"].is_string());
}

INSTANTIATE_TEST_SUITE_P(Backends, MetricsTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return server::testing::backendName(info.param); });

} // namespace
