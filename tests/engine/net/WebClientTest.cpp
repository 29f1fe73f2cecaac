#include "engine/net/WebClient.hpp"
#include "tests/support/FreePort.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <thread>

using engine::WebClient;
using engine::WebRequest;
using nlohmann::json;

namespace {

// A small HTTP server on a free local port: /echo describes the request it got, /fail
// answers 500 with a JSON body, /delay answers after the given milliseconds.
class WebClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Get("/echo", echo);
        server.Post("/echo", echo);
        server.Get("/fail", [](const httplib::Request&, httplib::Response& reply) {
            reply.status = 500;
            reply.set_content(R"({"message":"the database is asleep"})", "application/json");
        });
        server.Get("/delay", [this](const httplib::Request& request, httplib::Response& reply) {
            const auto until = std::chrono::steady_clock::now() +
                               std::chrono::milliseconds(std::stoi(request.get_param_value("ms")));
            // Waits in short sleeps so that stopping cuts the delay off; one long sleep would hold
            // up TearDown(), for instance after the request that times out at 100 of its 3000 ms.
            while (!stopping && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            reply.set_content(request.get_param_value("ms"), "text/plain");
        });
        // Binding here, before the thread starts, makes the port known to url() and lets the
        // system pick a free one, so parallel runs do not collide.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        listener = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        // Set before stop(), so handlers still in a delay return and the join does not wait out
        // their full time.
        stopping = true;
        server.stop();
        listener.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Polls as the frame loop would, until `done` holds; a guard against hanging, not a timing.
    template <typename Done>
    void pollUntil(WebClient& client, Done done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            client.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A fatal failure returns from this helper only; the calling test goes on with its next
        // line.
        ASSERT_TRUE(done());
    }

    static void echo(const httplib::Request& request, httplib::Response& reply) {
        json params = json::object();
        for (const auto& [name, value] : request.params) params[name] = value;
        // A missing header reads as an empty string, so hasAuthorization is reported apart to tell
        // missing from empty.
        json description = {{"method", request.method},
                            {"target", request.target},
                            {"params", params},
                            {"contentType", request.get_header_value("Content-Type")},
                            {"authorization", request.get_header_value("Authorization")},
                            {"hasAuthorization", request.has_header("Authorization")}};
        reply.set_content(description.dump(), "application/json");
    }

    httplib::Server server;
    std::thread listener;
    // Written by the test's thread and read by the server's handler threads, hence atomic.
    std::atomic<bool> stopping = false;
    int port = 0;
};

// Holds characters with a meaning of their own in queries and forms, such as & = + % and #, plus a
// space and a non-ASCII letter; left unencoded, they could split or change the value.
const std::string awkward = "a b&c=d/é+%?#";

}  // namespace

TEST_F(WebClientTest, AFormPostCarriesItsEncodedFieldsAndHeaders) {
    WebClient client;
    bool called = false;
    WebRequest request = client.send({.method = WebClient::Method::PostForm,
                                      .url = url("/echo"),
                                      .fields = {{"mode", "single_player"}, {"name", awkward}},
                                      .headers = {{"Authorization", "Bearer abc"}},
                                      .onDone = [&] { called = true; }});
    // send() only starts the request; with no poll() so far it must still be open.
    EXPECT_FALSE(request.isDone());
    pollUntil(client, [&] { return request.isDone(); });
    EXPECT_TRUE(called);
    ASSERT_TRUE(request.succeeded()) << request.error();
    EXPECT_EQ(request.statusCode(), 200);
    const json seen = json::parse(request.body());
    EXPECT_EQ(seen["method"], "POST");
    EXPECT_EQ(seen["target"], "/echo");
    EXPECT_EQ(seen["contentType"], "application/x-www-form-urlencoded");
    EXPECT_EQ(seen["authorization"], "Bearer abc");
    EXPECT_EQ(seen["params"], json({{"mode", "single_player"}, {"name", awkward}}));
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(WebClientTest, AGetCarriesItsQueryAndOnlyTheHeadersGiven) {
    struct Case {
        std::string path;
        WebClient::Pairs fields;
        json params;
    };
    // The joint between path and fields varies: a bare path needs a ?, one ending in ? needs
    // nothing more, one with a query needs an &, and an empty field list adds no parameter.
    const Case cases[] = {
        {"/echo", {{"time", "1700000000"}, {"id", awkward}}, {{"time", "1700000000"}, {"id", awkward}}},
        {"/echo?", {{"time", "5"}}, {{"time", "5"}}},
        {"/echo?fixed=1", {{"time", "5"}}, {{"fixed", "1"}, {"time", "5"}}},
        {"/echo?", {}, json::object()},
    };
    WebClient client;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        WebRequest request = client.send({.url = url(c.path), .fields = c.fields});
        pollUntil(client, [&] { return request.isDone(); });
        ASSERT_TRUE(request.succeeded()) << request.error();
        const json seen = json::parse(request.body());
        EXPECT_EQ(seen["method"], "GET");
        EXPECT_EQ(seen["params"], c.params);
        EXPECT_FALSE(seen["hasAuthorization"].get<bool>());
    }
}

TEST_F(WebClientTest, AnErrorStatusHandsOverTheStatusLineAndKeepsTheBody) {
    WebClient client;
    WebRequest request = client.send({.url = url("/fail")});
    pollUntil(client, [&] { return request.isDone(); });
    EXPECT_FALSE(request.succeeded());
    EXPECT_EQ(request.statusCode(), 500);
    EXPECT_EQ(request.error(), "HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(json::parse(request.body())["message"], "the database is asleep");
}

TEST_F(WebClientTest, TransportFailuresComeBackThroughTheErrorPath) {
    struct Case {
        std::string url;
        std::chrono::milliseconds timeout;
        std::string errorPart;
    };
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(testsupport::freePort()) + "/", {}, "onnect"},
        {url("/delay?ms=3000"), std::chrono::milliseconds(100), "timed out"},
        {"http://[::1/unclosed", {}, "URL"},
        {"file:///etc/passwd", {}, "not supported"},
    };
    WebClient client;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        int calls = 0;
        WebRequest request = client.send({.url = c.url, .timeout = c.timeout, .onDone = [&] { ++calls; }});
        pollUntil(client, [&] { return request.isDone(); });
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(request.succeeded());
        EXPECT_EQ(request.statusCode(), 0);
        EXPECT_FALSE(request.error().empty());
        EXPECT_NE(request.error().find(c.errorPart), std::string::npos) << request.error();
        EXPECT_TRUE(request.body().empty());
    }
}

TEST_F(WebClientTest, CompletionsArriveInFinishingOrderAndMaySendMore) {
    WebClient client;
    std::vector<std::string> order;
    WebRequest followUp;
    WebRequest slow = client.send({.url = url("/delay?ms=400"), .onDone = [&] { order.push_back("slow"); }});
    // This callback sends from inside poll(), so the client must take new requests while it is
    // handing out finished ones.
    WebRequest medium = client.send({.url = url("/delay?ms=150"), .onDone = [&] {
        order.push_back("medium");
        followUp = client.send({.url = url("/delay?ms=1"), .onDone = [&] { order.push_back("follow-up"); }});
    }});
    WebRequest fast = client.send({.url = url("/delay?ms=1"), .onDone = [&] { order.push_back("fast"); }});
    pollUntil(client, [&] { return order.size() == 4; });
    // The delays end at about 1, 150, 151 and 400 ms, unlike the order of sending, which was slow,
    // medium, fast.
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "medium", "follow-up", "slow"}));
    EXPECT_EQ(slow.body(), "400");
    EXPECT_EQ(followUp.body(), "1");
}

TEST_F(WebClientTest, AnAbortedOrReleasedRequestCallsNothingAndLeavesNothingRunning) {
    WebClient client;
    int calls = 0;
    WebRequest aborted = client.send({.url = url("/delay?ms=100"), .onDone = [&] { ++calls; }});
    WebRequest released = client.send({.url = url("/delay?ms=100"), .onDone = [&] { ++calls; }});
    // Two requests whose callbacks abort each other: whichever finishes first silences the
    // other, even when both replies come in during the same poll.
    int pairCalls = 0;
    WebRequest first;
    WebRequest second;
    first = client.send({.url = url("/delay?ms=1"), .onDone = [&] {
        ++pairCalls;
        second.abort();
    }});
    second = client.send({.url = url("/delay?ms=1"), .onDone = [&] {
        ++pairCalls;
        first.abort();
    }});
    client.poll();
    aborted.abort();
    released.release();
    EXPECT_TRUE(aborted.isDone());
    EXPECT_EQ(aborted.error(), "aborted");
    // An aborted handle still reports its outcome, while a released one is empty.
    EXPECT_FALSE(released);
    // Longer than the 100 ms delays, so replies to the aborted and released requests would have
    // been due by now and the polls below would count them in calls.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    pollUntil(client, [&] { return first.isDone() && second.isDone(); });
    for (int frame = 0; frame < 5; ++frame) client.poll();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(pairCalls, 1);
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(WebClientTest, HandlesOutliveTheirClient) {
    WebRequest request;
    {
        WebClient client;
        request = client.send({.url = url("/delay?ms=500")});
        client.poll();
    }
    // Destroying the client settles open requests as aborted, and the handle keeps that result;
    // the later abort() has to work without the client.
    EXPECT_TRUE(request.isDone());
    EXPECT_EQ(request.error(), "aborted");
    request.abort();
}
