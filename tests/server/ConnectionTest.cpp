// The HTTP layer under hostile and crowded connections: ten thousand idle clients, a client
// that trickles its request and one that floods headers leave the health check answering; a
// flood of idle connections makes room oldest first; each address holds its share; a silent
// connection is closed soon; each request of a kept-alive connection has its own deadline; the
// connection cap refuses with a reason; only the chunked transfer coding is read; TLS serves the API.
#include "ServerTestSupport.hpp"
#include "server/GameServer.hpp"
#include "server/common/ManualClock.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

using namespace server;
using server::testing::RawConnection;
using server::testing::ServerProcess;

namespace {

// Opens raw sockets and ordinary HTTP clients against a running server and judges it by what a
// plain request gets back. The first two tests run the server as a separate process with limits
// set on its command line, hold or abuse connections, and then ask for the health page. The TLS
// test runs the server inside the test process on a thread of its own and queries it with curl.
// The vectors of connections decide how crowded the server is, so they must live as long as the
// crowd is needed.
const std::string salt = "Connection-test-salt-01";

// Sends one request that asks for the connection to be closed after it; gives what came back.
std::string ask(RawConnection& connection, const std::string& path = "/healthz") {
    connection.send("GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    connection.receive(std::chrono::seconds(10));
    return connection.received();
}

// Sends one request and waits for its whole reply, leaving the connection open and idle.
bool answeredAndKept(RawConnection& connection) {
    connection.send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
    for (int i = 0; i < 200 && connection.received().find("\"ok\"") == std::string::npos; ++i) {
        if (connection.receive(std::chrono::milliseconds(50))) {
            return false;
        }
    }
    return connection.received().find("\"ok\"") != std::string::npos;
}

// Runs a shell command and returns what it wrote to standard output, reading until end of file.
// pclose waits for the command to end, so files it makes are there on return. The exit status is
// dropped and a failed popen gives an empty string; callers judge by the output or the file.
std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char chunk[4096];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
            out.append(chunk, got);
        }
        ::pclose(pipe);
    }
    return out;
}

TEST(Connections, IdleTricklingAndFloodingClientsLeaveTheHealthCheckAnswering) {
    constexpr int idleClients = 10000;
    // Both ends need a descriptor per connection; the server process raises its own limit.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_max < idleClients + 512) {
        GTEST_SKIP() << "the open-file hard limit (" << files.rlim_max << ") is below " << idleClients + 512;
    }
    server::testing::TempDir dir;
    const int port = server::testing::freePort();
    // One address, never a byte sent, within the cap: this is about the loops' load, not the limits.
    ServerProcess process("sqlite:" + (dir.path() / "game.db").string(), port, dir.path() / "server.log", salt,
                          {"--event-loops", "2", "--request-timeout", "2", "--connections-per-address", "0",
                           "--first-byte-timeout", "60"});
    std::vector<std::unique_ptr<RawConnection>> idle;
    idle.reserve(idleClients);
    for (int i = 0; i < idleClients; ++i) {
        idle.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(idle.back()->connected()) << "connection " << i;
    }
    std::atomic<bool> done{false};
    const std::string filler(1000, 'h');
    std::thread trickle([&] {
        while (!done) {
            RawConnection slow(port);
            slow.send("POST /api/v1/anonymous HTTP/1.1\r\nHost: x\r\nX-Slow: ");
            for (int i = 0; i < 100 && !done && slow.send("s"); ++i) {
                slow.receive(std::chrono::milliseconds(20));
            }
        }
    });
    std::thread flood([&] {
        while (!done) {
            RawConnection flooding(port);
            flooding.send("GET /healthz HTTP/1.1\r\n");
            while (!done && flooding.send("X-Flood: " + filler + "\r\n")) {
            }
        }
    });
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(5, 0);
    double slowest = 0;
    for (int round = 0; round < 50; ++round) {
        const auto started = std::chrono::steady_clock::now();
        const auto reply = client.Get("/healthz");
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        ASSERT_TRUE(reply) << "round " << round;
        EXPECT_EQ(reply->status, 200);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    done = true;
    trickle.join();
    flood.join();
    std::cout << "health check beside " << idleClients << " idle, a trickling and a flooding client: slowest of 50 "
              << slowest << " ms\n";
    // The idle clients were never cut off while they were within the keep-alive time.
    EXPECT_FALSE(idle.front()->receive(std::chrono::milliseconds(0)));
}

TEST(Connections, BeyondTheCapConnectionsAreRefusedWithAReason) {
    server::testing::TempDir dir;
    const int port = server::testing::freePort();
    ServerProcess process("sqlite:" + (dir.path() / "game.db").string(), port, dir.path() / "server.log", salt,
                          {"--event-loops", "1", "--max-connections", "3"});
    // Midway through a request, so no held connection is idle and none can make room.
    const auto holdOne = [port] {
        auto connection = std::make_unique<RawConnection>(port);
        connection->send("GET /healthz HTTP/1.1\r\n");
        return connection;
    };
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i) held.push_back(holdOne());
    // A held connection counts as idle until the server has read its first bytes, and a
    // newcomer may close an idle one to make room; on a busy machine that reading can lag, so
    // the closed ones are held again until the server has read all three.
    httplib::Client client("127.0.0.1", port);
    httplib::Result refused = client.Get("/healthz");
    for (int attempt = 0; attempt < 100 && refused && refused->status != 503; ++attempt) {
        client.stop();
        for (auto& connection : held) {
            if (connection->receive(std::chrono::milliseconds(0))) connection = holdOne();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        refused = client.Get("/healthz");
    }
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    EXPECT_NE(nlohmann::json::parse(refused->body, nullptr, false).value("message", "").find("too many connections"),
              std::string::npos)
        << refused->body;
    held.clear();
    int status = 0;
    for (int attempt = 0; attempt < 100 && status != 200; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto reply = client.Get("/healthz");
        status = reply ? reply->status : 0;
    }
    EXPECT_EQ(status, 200) << "places freed by closed connections were not given again";
}

// More idle connections than the server may hold, from three addresses: the oldest idle ones
// are closed to make room, so the health check keeps answering, and no address holds more than
// its share.
TEST(Connections, AFloodOfIdleConnectionsMakesRoomOldestFirst) {
    constexpr int perAddress = 140;
    server::testing::TempDir dir;
    const int port = server::testing::freePort();
    ServerProcess process("sqlite:" + (dir.path() / "game.db").string(), port, dir.path() / "server.log", salt,
                          {"--event-loops", "2", "--max-connections", "300", "--connections-per-address", "120",
                           "--first-byte-timeout", "60"});
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
        for (int i = 0; i < perAddress; ++i) {
            idle.push_back(std::make_unique<RawConnection>(port, from));
            ASSERT_TRUE(idle.back()->connected()) << from << " connection " << i;
        }
    }
    double slowest = 0;
    for (int round = 0; round < 20; ++round) {
        RawConnection client(port);
        const auto started = std::chrono::steady_clock::now();
        const std::string reply = ask(client);
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        ASSERT_NE(reply.find("\"status\":\"ok\""), std::string::npos) << "round " << round << ": " << reply;
    }
    std::cout << "health check beside " << idle.size() << " idle connections over a cap of 300: slowest of 20 " << slowest
              << " ms\n";
    EXPECT_TRUE(idle.front()->receive(std::chrono::seconds(10))) << "the oldest idle connection was not closed";
    EXPECT_FALSE(idle[2 * perAddress + 119]->receive(std::chrono::milliseconds(0))) << "the newest was closed";
    RawConnection overShare(port, "127.0.0.4");
    const std::string refused = ask(overShare);
    EXPECT_NE(refused.find("503"), std::string::npos) << refused;
    EXPECT_NE(refused.find("from your address"), std::string::npos) << refused;
}

// A carrier's NAT gives many players one address, so the share is a setting; a trusted proxy,
// which carries every player, has none.
TEST(Connections, EachAddressHoldsItsShareExceptTrustedProxies) {
    server::testing::TempDir dir;
    const int port = server::testing::freePort();
    ServerProcess process("sqlite:" + (dir.path() / "game.db").string(), port, dir.path() / "server.log", salt,
                          {"--connections-per-address", "2", "--trusted-proxies", "127.0.0.9"});
    std::vector<std::unique_ptr<RawConnection>> held;
    for (const char* from : {"127.0.0.2", "127.0.0.2", "127.0.0.9", "127.0.0.9", "127.0.0.9"}) {
        held.push_back(std::make_unique<RawConnection>(port, from));
        ASSERT_TRUE(answeredAndKept(*held.back())) << from << ": " << held.back()->received();
    }
    struct Case {
        const char* from;
        bool answered;
    };
    for (const Case c : {Case{"127.0.0.2", false}, Case{"127.0.0.3", true}, Case{"127.0.0.9", true}}) {
        RawConnection another(port, c.from);
        const std::string reply = ask(another);
        EXPECT_EQ(reply.find("\"status\":\"ok\"") != std::string::npos, c.answered) << c.from << ": " << reply;
        EXPECT_EQ(reply.find("too many connections open from your address") != std::string::npos, !c.answered)
            << c.from << ": " << reply;
    }
}

TEST(Connections, ASilentConnectionIsClosedSoonAndAKeptAliveOneWaits) {
    server::testing::TempDir dir;
    const int port = server::testing::freePort();
    ServerProcess process("sqlite:" + (dir.path() / "game.db").string(), port, dir.path() / "server.log", salt,
                          {"--first-byte-timeout", "1"});
    RawConnection silent(port);
    RawConnection kept(port);
    ASSERT_TRUE(answeredAndKept(kept));
    EXPECT_TRUE(silent.receive(std::chrono::seconds(10))) << "a connection that never sent a byte stayed open";
    EXPECT_TRUE(silent.received().empty()) << silent.received();
    EXPECT_FALSE(kept.receive(std::chrono::milliseconds(0))) << "a kept-alive connection was closed with the silent one";
}

// The deadline of each wait is its own: requests that keep coming on one connection for longer
// than the request timeout are all served, and a request that then trickles is still cut at it.
TEST(Connections, EachRequestOfAKeptAliveConnectionHasItsOwnDeadline) {
    server::testing::TempDir dir;
    const int port = server::testing::freePort();
    ServerProcess process("sqlite:" + (dir.path() / "game.db").string(), port, dir.path() / "server.log", salt,
                          {"--request-timeout", "1", "--first-byte-timeout", "1"});
    RawConnection kept(port);
    const auto replies = [&kept] {
        std::size_t count = 0;
        for (std::size_t at = kept.received().find("\"ok\""); at != std::string::npos;
             at = kept.received().find("\"ok\"", at + 1)) {
            ++count;
        }
        return count;
    };
    const auto started = std::chrono::steady_clock::now();
    for (std::size_t answered = 0; std::chrono::steady_clock::now() - started < std::chrono::milliseconds(2500);) {
        ASSERT_TRUE(kept.send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"));
        for (int i = 0; i < 100 && replies() == answered; ++i) {
            ASSERT_FALSE(kept.receive(std::chrono::milliseconds(50))) << "closed after " << answered << " requests";
        }
        ASSERT_EQ(replies(), ++answered);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    kept.send("POST /api/v1/anonymous HTTP/1.1\r\nHost: x\r\nX-Slow: s");
    EXPECT_TRUE(kept.receive(std::chrono::seconds(10))) << "the trickling request was not cut at its timeout";
    EXPECT_NE(kept.received().find("took too long"), std::string::npos) << kept.received();
}

// A body whose length the server would not know is refused before it can be read as the next
// request, and the connection closes.
TEST(Connections, OnlyTheChunkedTransferCodingIsReadAndAnyOtherClosesTheConnection) {
    server::testing::TempDir dir;
    const int port = server::testing::freePort();
    ServerProcess process("sqlite:" + (dir.path() / "game.db").string(), port, dir.path() / "server.log", salt);
    const std::string smuggled = "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n";
    for (const std::string codings : {"Transfer-Encoding: xchunked\r\n", "Transfer-Encoding: chunked, identity\r\n",
                                      "Transfer-Encoding: identity\r\n", "Transfer-Encoding: gzip, chunked\r\n",
                                      "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n"}) {
        RawConnection connection(port);
        connection.send("POST /api/v1/user/config HTTP/1.1\r\nHost: x\r\n" + codings + "\r\n" + smuggled);
        EXPECT_TRUE(connection.receive(std::chrono::seconds(10))) << codings << "left the connection open";
        const std::string& reply = connection.received();
        EXPECT_TRUE(reply.starts_with("HTTP/1.1 501") || reply.starts_with("HTTP/1.1 400")) << codings << reply;
        EXPECT_NE(reply.find("\"message\""), std::string::npos) << codings << reply;
        EXPECT_EQ(reply.find("\"status\":\"ok\""), std::string::npos) << codings << "the body was read as a request";
    }
    RawConnection chunked(port);
    chunked.send("POST /api/v1/user/config HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
                 "Connection: close\r\n\r\n0\r\n\r\n");
    chunked.receive(std::chrono::seconds(10));
    EXPECT_TRUE(chunked.received().starts_with("HTTP/1.1 200")) << chunked.received();
}

// A server started under an open-file limit below its connection cap must not run out of
// descriptors first: it raises the limit or lowers the cap, and clients keep being answered.
TEST(Connections, TheOpenFileLimitIsNotReachedBeforeTheConnectionCap) {
    constexpr int held = 1000;
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_max < held + 512) {
        GTEST_SKIP() << "the open-file hard limit (" << files.rlim_max << ") is below " << held + 512;
    }
    server::testing::TempDir dir;
    const int port = server::testing::freePort();
    ServerProcess process("sqlite:" + (dir.path() / "game.db").string(), port, dir.path() / "server.log", salt,
                          {"--max-connections", "2000", "--connections-per-address", "0", "--first-byte-timeout", "60"},
                          600);
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < held; ++i) {
        idle.push_back(std::make_unique<RawConnection>(port, "127.0.0.2"));
    }
    RawConnection client(port);
    const std::string reply = ask(client);
    EXPECT_NE(reply.find("\"status\":\"ok\""), std::string::npos) << "beside " << held << " idle connections: " << reply;
    std::ifstream log(dir.path() / "server.log");
    const std::string lines((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    std::cout << (lines.find("max-connections lowered") != std::string::npos ? "the cap was lowered to the limit\n"
                                                                              : "the limit was raised above the cap\n");
}

TEST(Connections, TlsServesTheApiWithTheConfiguredCertificate) {
    server::testing::TempDir dir;
    const std::string cert = (dir.path() / "cert.pem").string();
    const std::string key = (dir.path() / "key.pem").string();
    // The key gets no passphrase, and the certificate signs itself, which is why curl needs -k
    // below.
    commandOutput("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost -keyout " + key + " -out " +
                  cert + " 2>/dev/null");
    if (!std::filesystem::exists(cert)) {
        GTEST_SKIP() << "openssl could not make a test certificate";
    }
    ManualClock clock{1798027200};
    ServerConfig config;
    // Port 0 lets the system choose; bind returns the port it got, before the serving thread
    // starts.
    config.port = 0;
    config.databaseUrl = "sqlite:" + (dir.path() / "game.db").string();
    config.signingSalt = salt;
    config.sqliteSynchronous = "normal";
    config.tlsCertificate = cert;
    config.tlsKey = key;
    GameServer gameServer(config, clock, [](const std::string&) {});
    const int port = gameServer.bind();
    std::thread serving([&] { gameServer.serve(); });
    const std::string base = "https://127.0.0.1:" + std::to_string(port);
    const std::string health = commandOutput("curl -sk --max-time 5 " + base + "/healthz");
    const std::string account = commandOutput("curl -sk --max-time 5 -X POST " + base + "//api/v1/anonymous");
    const std::string plain = commandOutput("curl -s --max-time 5 http://127.0.0.1:" + std::to_string(port) + "/healthz");
    // The replies are collected first and the checks come after the join, so nothing in them can
    // leave the test with the thread still running.
    gameServer.stop();
    serving.join();
    EXPECT_EQ(health, R"({"status":"ok"})");
    EXPECT_EQ(nlohmann::json::parse(account, nullptr, false).value("result", ""), "success") << account;
    EXPECT_EQ(plain.find("ok"), std::string::npos) << "plain HTTP was answered on the TLS port";
}

} // namespace
