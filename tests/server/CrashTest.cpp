// The built game-server program under load: 64 clients submit signed scores, the process is
// killed with SIGKILL mid-load and started again, and every acknowledged score must be there.
// Also checks that SIGTERM ends the program cleanly.
#include "ServerTestSupport.hpp"
#include "server/common/Crypto.hpp"
#include "server/storage/Database.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

using namespace server;
using server::testing::Backend;
using json = nlohmann::json;

namespace {

// Checks that an accepted score survives a sudden end of the server. The fixture provides a fresh
// database; the test starts the program on it, lets client threads submit rising scores and record
// the accepted ones, then kills the process and starts another on the same database, port and log.
// Once the second one answers, the test reads the scores table itself and compares it with what
// the clients recorded. The salt reaches the server through its environment, while the clients
// hash with this constant.
const std::string salt = "Crash-test-salt-0123456";

// Binding with port 0 makes the system pick an unused port, which getsockname then reads back in
// network byte order. The socket is closed again so that the server can bind the port itself.
int freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

std::int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

class ServerProcess {
public:
    ServerProcess(const std::string& databaseUrl, int port, const std::filesystem::path& logFile) {
        std::vector<std::string> args = {GAME_SERVER_BINARY, "serve", "--listen", "127.0.0.1", "--port",
                                         std::to_string(port), "--database", databaseUrl, "--threads", "96",
                                         "--rate-limit", "0", "--accounts-per-minute", "0"};
        // argv holds pointers into the strings of args, so args must be complete before this loop
        // and stay unchanged until execv. The list ends with a null pointer, as execv requires.
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            // Appending lets a second server on the same file add to the first one's log.
            const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
            setenv("LANTERN_SIGNING_SALT", salt.c_str(), 1);
            execv(argv[0], argv.data());
            // Reached when execv fails; _exit ends the child without running the test process's
            // exit handlers in it.
            _exit(127);
        }
        httplib::Client probe("127.0.0.1", port);
        // 300 tries with 50 ms pauses give the server at least 15 seconds, including any database
        // recovery after a kill.
        for (int attempt = 0; attempt < 300; ++attempt) {
            if (const auto reply = probe.Get("/healthz"); reply && reply->status == 200) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "game-server did not become healthy; see " << logFile;
    }

    ~ServerProcess() {
        // After signalAndWait pid_ is -1, and kill with -1 would signal every process the user may
        // signal.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Sends the signal and returns the exit status (or -signal when killed by it).
    int signalAndWait(int signal) {
        kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
};

class CrashTest : public ::testing::TestWithParam<Backend> {
protected:
    // A skip here also skips the test body, so url is set whenever the body runs.
    void SetUp() override {
        const auto found = server::testing::freshDatabaseUrl(GetParam(), dir);
        if (!found) {
            GTEST_SKIP() << server::testing::PostgresHarness::skipReason();
        }
        url = *found;
    }

    server::testing::TempDir dir;
    std::string url;
};

TEST_P(CrashTest, KillDuringSixtyFourClientsLosesNoAcknowledgedScore) {
    constexpr int clients = 64;
    const int port = freePort();
    const auto log = dir.path() / "server.log";
    auto process = std::make_unique<ServerProcess>(url, port, log);

    std::vector<std::string> ids(clients);
    // Atomics cannot be moved, so the vector gets its full size at once. They start at 0, meaning
    // nothing accepted yet.
    std::vector<std::atomic<std::int64_t>> acknowledged(clients);
    std::atomic<bool> stop{false};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client http("127.0.0.1", port);
            http.set_connection_timeout(2);
            http.set_read_timeout(5);
            const auto login = http.Post("/api/v1/anonymous", httplib::Params{});
            if (!login || login->status != 200) {
                ADD_FAILURE() << "client " << c << " could not sign in: "
                              << (login ? std::to_string(login->status) + " " + login->body : httplib::to_string(login.error()));
                // A client that fails must count as ready too, or the wait below would never end.
                ++ready;
                return;
            }
            const json body = json::parse(login->body);
            ids[static_cast<std::size_t>(c)] = body["data"]["user"]["id"];
            const httplib::Headers auth = {{"Authorization", "Bearer " + body["data"]["token"].get<std::string>()}};
            ++ready;
            // Bounded: a few thousand submits at most, far more than the time before the kill allows.
            for (std::int64_t value = 1; value <= 5000 && !stop; ++value) {
                const std::string stamp = std::to_string(unixNow());
                const std::string text = std::to_string(value);
                const httplib::Params params = {{"mode", "single_player"}, {"value", text}, {"time", stamp},
                                                {"hash", Crypto::md5Hex(salt + "single_player" + stamp + text)}};
                const auto reply = http.Post("/api/v1/user/score", auth, params);
                if (!reply) {
                    break; // the server is gone
                }
                if (reply->status == 200) {
                    // Values rise, so the latest accepted one is the highest. A refused submit
                    // leaves the record as it was.
                    acknowledged[static_cast<std::size_t>(c)] = value;
                }
            }
        });
    }
    while (ready < clients) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The time under load is counted from the moment all clients are through signing in, so slow
    // sign-ins do not shorten it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(process->signalAndWait(SIGKILL), -SIGKILL);
    stop = true;
    for (auto& t : threads) {
        t.join();
    }

    // The old object has already reaped its process and holds -1, so replacing it signals nothing.
    process = std::make_unique<ServerProcess>(url, port, log);
    std::map<std::string, std::int64_t> stored;
    Database::open(url, {1, "normal"})->transact(Database::Access::Read, [&](DbSession& s) {
        for (const auto& row : s.query("SELECT player_id, score FROM scores WHERE mode = 'single_player' AND period = 0")) {
            stored[row[0].value_or("")] = std::stoll(row[1].value_or("0"));
        }
    });
    std::int64_t total = 0;
    for (int c = 0; c < clients; ++c) {
        const std::int64_t acked = acknowledged[static_cast<std::size_t>(c)];
        total += acked;
        // A score may be stored though its reply was lost in the kill: with 41 as the last
        // accepted, a stored 42 passes and a stored 40 fails. A player without a row counts as 0.
        EXPECT_GE(stored[ids[static_cast<std::size_t>(c)]], acked) << "client " << c;
    }
    // Without this, a run in which nothing was accepted would pass, as the check above would
    // compare with 0.
    EXPECT_GT(total, clients) << "the load never got going";
    // A process that died of the signal would give -15 here, not 0.
    EXPECT_EQ(process->signalAndWait(SIGTERM), 0) << "SIGTERM did not end the server cleanly";
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("stopped"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Backends, CrashTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return server::testing::backendName(info.param); });

} // namespace
