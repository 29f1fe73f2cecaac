// Three game-server processes on one PostgreSQL, as the README deploys them. Behind nginx: 64
// clients play through the proxy with the game's two-slash URLs, and one second after the last
// acknowledgement every instance shows every acknowledged best score on its board. Run records
// uploaded to all three are replayed once each, also while one instance is killed and restarted.
#include "ServerTestSupport.hpp"
#include "protocol/Base64.hpp"
#include "server/common/Crypto.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

using namespace server;
using server::testing::ServerProcess;
using server::testing::TempDir;
using json = nlohmann::json;

namespace {

// Builds a small cluster from real processes and checks it from outside over HTTP. The test starts
// the servers on a fresh database, then nginx in front of them, and lets one thread per client
// sign in, submit signed scores and read a board. Each thread notes its last accepted score in its
// own slot; after the joins the main thread asks each instance directly, past the proxy, and
// compares its boards with those slots. The salt goes to the servers and into the score hashes, so
// both sides must use the same one.
const std::string salt = "Cluster-test-salt-01234";

std::int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// nginx in the foreground with the README's proxy settings in front of the given ports.
class NginxProcess {
public:
    NginxProcess(const std::filesystem::path& dir, int port, const std::vector<int>& upstreams) {
        std::string servers;
        for (const int upstream : upstreams) {
            servers += "server 127.0.0.1:" + std::to_string(upstream) + "; ";
        }
        const std::string d = dir.string();
        std::filesystem::create_directories(dir / "tmp");
        // "daemon off" keeps the forked child as the nginx master, so pid_ is the process to
        // signal later. proxy_pass without a path hands the URI on as the client sent it, which
        // keeps the double slash. Upstream keepalive needs HTTP/1.1 and an empty Connection
        // header. The stream is a temporary, so the file is flushed and closed before the fork.
        std::ofstream(dir / "nginx.conf")
            << "worker_processes 2; daemon off; pid " << d << "/nginx.pid; error_log " << d << "/nginx-error.log;\n"
            << "events { worker_connections 1024; }\n"
            << "http { access_log off; client_body_temp_path " << d << "/tmp; proxy_temp_path " << d << "/tmp;\n"
            << "  fastcgi_temp_path " << d << "/tmp; uwsgi_temp_path " << d << "/tmp; scgi_temp_path " << d << "/tmp;\n"
            << "  upstream game { " << servers << "keepalive 64; }\n"
            << "  server { listen 127.0.0.1:" << port << "; location / { proxy_pass http://game; "
            << "proxy_http_version 1.1; proxy_set_header Connection \"\"; "
            << "proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for; } } }\n";
        pid_ = fork();
        if (pid_ == 0) {
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDERR_FILENO);
            execl("/usr/sbin/nginx", "nginx", "-c", (dir / "nginx.conf").c_str(), "-p", d.c_str(), nullptr);
            _exit(127);
        }
        httplib::Client probe("127.0.0.1", port);
        // 100 tries with 50 ms pauses give nginx at least 5 seconds. A 200 shows more than a
        // listening proxy: the request also reached an instance.
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (const auto reply = probe.Get("/healthz"); reply && reply->status == 200) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "nginx did not start; see " << d << "/nginx-error.log";
    }
    ~NginxProcess() {
        kill(pid_, SIGTERM);
        // Waits for the exit, so that nginx is gone before the servers and the directory declared
        // ahead of it are destroyed.
        waitpid(pid_, nullptr, 0);
    }
    NginxProcess(const NginxProcess&) = delete;
    NginxProcess& operator=(const NginxProcess&) = delete;

private:
    pid_t pid_ = -1;
};

TEST(Cluster, ThreeInstancesBehindNginxShowEveryAcknowledgedScoreWithinASecond) {
    if (!std::filesystem::exists("/usr/sbin/nginx")) {
        GTEST_SKIP() << "nginx is not installed";
    }
    auto* postgres = server::testing::PostgresHarness::get();
    if (!postgres) {
        GTEST_SKIP() << server::testing::PostgresHarness::skipReason();
    }
    server::testing::TempDir dir;
    const std::string url = postgres->freshDatabase();
    std::vector<int> ports;
    std::vector<std::unique_ptr<ServerProcess>> instances;
    for (int i = 0; i < 3; ++i) {
        ports.push_back(server::testing::freePort());
        instances.push_back(std::make_unique<ServerProcess>(
            url, ports.back(), dir.path() / ("server-" + std::to_string(i) + ".log"), salt,
            std::vector<std::string>{"--db-connections", "8", "--trusted-proxies", "127.0.0.1"}));
    }
    const int proxyPort = server::testing::freePort();
    NginxProcess nginx(dir.path() / "nginx", proxyPort, ports);

    constexpr int clients = 64;
    constexpr int rounds = 8;
    std::vector<std::string> tokens(clients);
    std::vector<std::string> ids(clients);
    // Each thread writes just its own index and the vectors keep their size, so no lock is needed.
    // -1 means no score was accepted; as no client submits it, such a client fails the board check
    // below.
    std::vector<std::int64_t> acknowledged(clients, -1);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client http("127.0.0.1", proxyPort);
            const auto login = http.Post("//api/v1/anonymous", httplib::Params{});
            if (!login || login->status != 200) {
                ADD_FAILURE() << "client " << c << " could not sign in through the proxy";
                return;
            }
            const json body = json::parse(login->body);
            tokens[static_cast<std::size_t>(c)] = body["data"]["token"];
            ids[static_cast<std::size_t>(c)] = body["data"]["user"]["id"];
            const httplib::Headers auth = {{"Authorization", "Bearer " + tokens[static_cast<std::size_t>(c)]}};
            for (int r = 0; r < rounds; ++r) {
                // Values grow with each round and do not overlap between clients: client 3 sends
                // 3000, 3007 and so on up to 3049, client 4 starts at 4000. So the last accepted
                // score is also the best, and a score identifies its client.
                const std::string value = std::to_string(c * 1000 + r * 7);
                const std::string stamp = std::to_string(unixNow());
                const auto reply = http.Post("//api/v1/user/score", auth,
                                             httplib::Params{{"mode", "single_player"}, {"value", value}, {"time", stamp},
                                                             {"hash", Crypto::md5Hex(salt + "single_player" + stamp + value)}});
                if (reply && reply->status == 200) {
                    acknowledged[static_cast<std::size_t>(c)] = std::stoll(value);
                }
                // Each instance reads the board in between, so that its cache holds older lists.
                http.Post("//api/v1/score/getTopByMode", auth,
                          httplib::Params{{"mode", "single_player"}, {"type", "weekly"}, {"location", "world"}, {"limit", "100"}});
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    // A little over the promised second, counted from the joins, by which time the clients have
    // all finished.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    for (std::size_t i = 0; i < instances.size(); ++i) {
        httplib::Client direct("127.0.0.1", ports[i]);
        for (const std::string type : {"weekly", "total"}) {
            const auto reply = direct.Post("/api/v1/score/getTopByMode", {{"Authorization", "Bearer " + tokens[0]}},
                                           httplib::Params{{"mode", "single_player"}, {"type", type}, {"location", "world"},
                                                           {"limit", "100"}});
            ASSERT_TRUE(reply && reply->status == 200) << "instance " << i;
            const json users = json::parse(reply->body)["data"]["users"];
            std::map<std::int64_t, int> shown;
            for (const json& user : users) {
                shown[std::stoll(user["score"].get<std::string>())]++;
            }
            for (int c = 0; c < clients; ++c) {
                // Indexing a missing score yields 0, so this fails for an absent score as well as
                // for one listed twice.
                EXPECT_EQ(shown[acknowledged[static_cast<std::size_t>(c)]], 1)
                    << "instance " << i << ", " << type << ": client " << c << "'s score "
                    << acknowledged[static_cast<std::size_t>(c)];
            }
            // The board was read with client 0's token. Its best is 49 at most, below everyone
            // else's 1000 or more, so it must rank last, at 64.
            EXPECT_EQ(json::parse(reply->body)["data"]["rank"], clients) << "instance " << i;
        }
    }
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

TEST(Cluster, ThreeInstancesReplayEachRecordOnceWhileOneIsKilledAndRestarted) {
    auto* postgres = server::testing::PostgresHarness::get();
    if (!postgres) {
        GTEST_SKIP() << server::testing::PostgresHarness::skipReason();
    }
    const TempDir dir;
    const std::string url = postgres->freshDatabase();
    // Stands in for the verify program: notes each replay as it starts and takes a moment.
    const auto program = dir.path() / "verify";
    // Shell built-ins only, since the sandbox starts no program; the count keeps a replay busy
    // for a moment, so kills land in the middle of some.
    std::ofstream(program) << "#!/bin/sh\nf=${2##*/}; echo \"${f%.run}\" >> " << (dir.path() / "replays").string()
                           << "\ni=0; while [ $i -lt 20000 ]; do i=$((i+1)); done\n"
                              "echo \"verified: score $6, coins 0, event 1 after 1.00 s of play (seed $4)\"\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    constexpr int workers = 2;
    const auto flagsOf = [&](int i) {
        return std::vector<std::string>{"--ticket-secret-file", (dir.path() / "ticket-secret").string(), "--record-directory",
                                        (dir.path() / ("records-" + std::to_string(i))).string(), "--verify-program",
                                        program.string(), "--verify-workers", std::to_string(workers),
                                        "--verify-cpu-seconds", "1", "--verify-wall-seconds", "1", "--verify-lease-seconds", "2", "--board-cache-ms", "0",
                                        "--boards", "verified"};
    };
    const auto logOf = [&](int i) { return dir.path() / ("server-" + std::to_string(i) + ".log"); };
    std::vector<int> ports;
    std::vector<std::unique_ptr<ServerProcess>> instances;
    for (int i = 0; i < 3; ++i) {
        ports.push_back(server::testing::freePort());
        instances.push_back(std::make_unique<ServerProcess>(url, ports.back(), logOf(i), salt, flagsOf(i)));
    }

    // 100 players, each uploading one record to the instance that issued its ticket.
    constexpr int records = 100;
    std::vector<std::string> ids;
    std::string someToken;
    for (int r = 0; r < records; ++r) {
        httplib::Client http("127.0.0.1", ports[static_cast<std::size_t>(r % 3)]);
        const auto login = http.Post("/api/v1/anonymous", httplib::Params{});
        ASSERT_TRUE(login && login->status == 200);
        const std::string token = json::parse(login->body)["data"]["token"];
        someToken = token;
        const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
        const auto issued = http.Post("/api/v1/run/ticket", auth, httplib::Params{});
        ASSERT_TRUE(issued && issued->status == 200);
        const std::string ticket = json::parse(issued->body)["data"]["ticket"];
        const std::string record = protocol::Base64::encode("a record");
        const std::string stamp = std::to_string(unixNow());
        const std::string value = std::to_string(1000 + r);
        const auto uploaded = http.Post("/api/v1/run/record", auth,
                                        httplib::Params{{"ticket", ticket}, {"value", value}, {"record", record}, {"time", stamp},
                                                        {"hash", Crypto::md5Hex(salt + record + ticket + stamp + value)}});
        ASSERT_TRUE(uploaded && uploaded->status == 200) << (uploaded ? uploaded->body : "no reply");
        ids.push_back(ticket.substr(0, 32));
    }

    // Killed in the middle of its replays, and started again a moment later.
    const auto replaysStarted = [&] { return countOf(fileText(dir.path() / "replays"), "\n"); };
    for (int i = 0; i < 2000 && replaysStarted() < 30; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(instances[0]->signalAndWait(SIGKILL), -SIGKILL);
    ports[0] = server::testing::freePort();
    instances[0] = std::make_unique<ServerProcess>(url, ports[0], logOf(0), salt, flagsOf(0));

    const auto verdicts = [&] {
        std::string all;
        for (int i = 0; i < 3; ++i) all += fileText(logOf(i));
        return all;
    };
    for (int i = 0; i < 3000 && countOf(verdicts(), ": verified: score ") < records; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string logs = verdicts();
    EXPECT_EQ(countOf(logs, ": verified: score "), static_cast<std::size_t>(records));
    const std::string started = fileText(dir.path() / "replays");
    for (const std::string& id : ids) {
        EXPECT_EQ(countOf(logs, "run record " + id.substr(0, 12) + " of player"), 1u) << id;
        const std::size_t replays = countOf(started, id);
        EXPECT_GE(replays, 1u) << id;
    }
    // Only the replays the killed instance had in progress ran again elsewhere.
    EXPECT_LE(countOf(started, "\n"), static_cast<std::size_t>(records + workers));
    EXPECT_EQ(countOf(logs, "came after another server's"), 0u);

    httplib::Client http("127.0.0.1", ports[1]);
    const auto board = http.Post("/api/v1/score/getTopByMode", {{"Authorization", "Bearer " + someToken}},
                                 httplib::Params{{"mode", "single_player"}, {"type", "total"}, {"location", "world"},
                                                 {"limit", "100"}});
    ASSERT_TRUE(board && board->status == 200);
    EXPECT_EQ(json::parse(board->body)["data"]["users"].size(), static_cast<std::size_t>(records));
}

} // namespace
