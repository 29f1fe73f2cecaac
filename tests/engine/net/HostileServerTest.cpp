// The web client against a server that means harm or is broken: replies of 100 MB (announced
// and not), a body that drips a byte a second, invalid UTF-8, JSON nested 100,000 deep, a
// redirect loop and a reply to a request that was never sent. Every case ends in the error
// path with a clear text (or, for the bytes the client cannot judge, hands them over exactly),
// and nothing waits for the server: the frame loop's poll() carries on throughout.
#include "engine/net/WebClient.hpp"
#include "tests/support/HostileServer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using engine::WebClient;
using engine::WebRequest;
using engine::testing::HostileServer;
using engine::testing::hostileAnswers;

namespace {

// Polls as the frame loop does, a frame at a time, until every request is done; a guard
// against hanging, not a timing.
void pollUntilDone(WebClient& client, const std::vector<WebRequest*>& requests) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto allDone = [&] {
        for (const WebRequest* request : requests)
            if (!request->isDone()) return false;
        return true;
    };
    while (!allDone() && std::chrono::steady_clock::now() < giveUp) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    ASSERT_TRUE(allDone());
}

}  // namespace

TEST(HostileServer, EveryBadReplyEndsInTheErrorCallbackWithAClearText) {
    const HostileServer server(hostileAnswers());
    WebClient client({.maxReplyBytes = 256 * 1024, .maxRequestTime = std::chrono::milliseconds(1500)});
    struct Case {
        const char* path;
        const char* errorPart;
    };
    const Case cases[] = {
        {"/huge-announced", "the reply is larger than 262144 bytes"},
        {"/huge-unannounced", "the reply is larger than 262144 bytes"},
        {"/drip", "timed out: no complete reply within 1500 ms"},
        {"/loop", "302 Found: redirect to http://127.0.0.1:"},
    };
    // All at once, as a frame loop would have them in flight together.
    std::vector<WebRequest> requests;
    std::vector<int> calls(std::size(cases), 0);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        requests.push_back(client.send({.url = server.url(cases[i].path), .onDone = [&calls, i] { ++calls[i]; }}));
    std::vector<WebRequest*> pending;
    for (WebRequest& request : requests) pending.push_back(&request);
    pollUntilDone(client, pending);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].path);
        EXPECT_EQ(calls[i], 1);
        EXPECT_FALSE(requests[i].succeeded());
        EXPECT_NE(requests[i].error().find(cases[i].errorPart), std::string::npos) << requests[i].error();
        EXPECT_TRUE(requests[i].body().empty()) << "half a reply is no reply";
    }
    EXPECT_NE(requests[3].error().find("/loop not followed"), std::string::npos) << requests[3].error();
    EXPECT_EQ(client.inFlight(), 0u);
}

// Bytes the client cannot judge are handed over exactly as they came, within the caps; the
// reader that parses them decides (JSON nested 100,000 deep is 200 kB, under the size cap).
TEST(HostileServer, OddButSmallBodiesArriveByteForByte) {
    const HostileServer server(hostileAnswers());
    WebClient client;
    WebRequest deep = client.send({.url = server.url("/deep-json")});
    WebRequest invalid = client.send({.url = server.url("/invalid-utf8")});
    pollUntilDone(client, {&deep, &invalid});
    EXPECT_TRUE(deep.succeeded()) << deep.error();
    EXPECT_EQ(deep.body(), std::string(100'000, '[') + std::string(100'000, ']'));
    EXPECT_TRUE(invalid.succeeded()) << invalid.error();
    EXPECT_EQ(invalid.body(), "{\"name\":\"\xff\xfe\xc3\x28\xed\xa0\x80\"}");
}

// A reply that came for no request must never pass for the reply to the next one.
TEST(HostileServer, AReplyToARequestNeverSentIsNotTakenForTheNextReply) {
    const HostileServer server(hostileAnswers());
    WebClient client;
    WebRequest first = client.send({.url = server.url("/twice")});
    pollUntilDone(client, {&first});
    EXPECT_EQ(first.body(), "asked");
    for (int i = 0; i < 3; ++i) {
        WebRequest next = client.send({.url = server.url("/fresh")});
        pollUntilDone(client, {&next});
        EXPECT_NE(next.body(), "never asked");
        if (next.succeeded()) {
            EXPECT_EQ(next.body(), "fresh");
        }
    }
}
