// The HTTP layer under hostile and crowded connections: ten thousand idle clients, a client
// that trickles its request and one that floods headers leave the health check answering; the
// connection cap refuses with a reason; TLS serves the API.
#include "ServerTestSupport.hpp"
#include "server/GameServer.hpp"
#include "server/common/ManualClock.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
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
    // Raises the soft limit to the hard one, which needs no privilege. The check below wants
    // 10512: one descriptor per idle client and 512 for everything else this process opens.
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_max < idleClients + 512) {
        GTEST_SKIP() << "the open-file hard limit (" << files.rlim_max << ") is below " << idleClients + 512;
    }
    server::testing::TempDir dir;
    const int port = server::testing::freePort();
    ServerProcess process("sqlite:" + (dir.path() / "game.db").string(), port, dir.path() / "server.log", salt,
                          {"--event-loops", "2", "--request-timeout", "2"});
    std::vector<std::unique_ptr<RawConnection>> idle;
    idle.reserve(idleClients);
    for (int i = 0; i < idleClients; ++i) {
        idle.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(idle.back()->connected()) << "connection " << i;
    }
    std::atomic<bool> done{false};
    const std::string filler(1000, 'h');
    // The header line is never ended, so the request stays incomplete. One byte goes out per pass,
    // up to 100 of them, before the connection is dropped and a new one opened.
    std::thread trickle([&] {
        while (!done) {
            RawConnection slow(port);
            slow.send("POST /api/v1/anonymous HTTP/1.1\r\nHost: x\r\nX-Slow: ");
            for (int i = 0; i < 100 && !done && slow.send("s"); ++i) {
                slow.receive(std::chrono::milliseconds(20));
            }
        }
    });
    // Each pass adds a header line of 1011 bytes and never the blank line that would end the
    // headers. When send fails, a new connection starts over.
    std::thread flood([&] {
        while (!done) {
            RawConnection flooding(port);
            flooding.send("GET /healthz HTTP/1.1\r\n");
            while (!done && flooding.send("X-Flood: " + filler + "\r\n")) {
            }
        }
    });
    httplib::Client client("127.0.0.1", port);
    // A server that hangs gives no reply after 5 seconds, which fails the assertion below instead
    // of blocking the test.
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
    // Both threads loop until this is set, so it must come before the joins.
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
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<RawConnection>(port));
    }
    // Accepting is asynchronous; give the held connections their places first.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    httplib::Client client("127.0.0.1", port);
    // One connection more than the three the server was started to allow. The refusal must be a
    // real HTTP reply, not just a closed socket.
    const auto refused = client.Get("/healthz");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    EXPECT_NE(nlohmann::json::parse(refused->body, nullptr, false).value("message", "").find("too many connections"),
              std::string::npos)
        << refused->body;
    held.clear();
    int status = 0;
    // The server notices closed connections in its own time, so the request is repeated up to 100
    // times, 20 ms apart. Status 0 stands for no reply at all.
    for (int attempt = 0; attempt < 100 && status != 200; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto reply = client.Get("/healthz");
        status = reply ? reply->status : 0;
    }
    EXPECT_EQ(status, 200) << "places freed by closed connections were not given again";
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
