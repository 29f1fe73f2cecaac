// The PostgreSQL cluster lives in a temporary directory and listens only on a Unix socket
// there, so parallel test processes never meet on a port.
#include "ServerTestSupport.hpp"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <thread>
#include <memory>
#include <stdexcept>
#include <vector>

namespace server::testing {

namespace {

// Gives the server tests real surroundings: temporary directories, a private PostgreSQL cluster,
// raw sockets and a running game-server. Tests ask `freshDatabaseUrl` for a database; for
// PostgreSQL that starts the shared cluster on first use and creates a new database on it.
// External programs are started by fork and exec, and the destructors stop the processes and
// remove the directories their objects own.
const std::filesystem::path pgBin = "/usr/lib/postgresql/15/bin";

// Runs a program (optionally as another user) and waits; returns its exit status.
int run(const std::vector<std::string>& args, const std::string& asUser) {
    std::vector<std::string> full;
    if (!asUser.empty()) {
        // The "--" ends runuser's own options, so flags such as -D reach the program behind it.
        full = {"/usr/sbin/runuser", "-u", asUser, "--"};
    }
    full.insert(full.end(), args.begin(), args.end());
    // execv wants a null-terminated array of mutable pointers. They point into `full`, which must
    // not change from here on.
    std::vector<char*> argv;
    for (std::string& arg : full) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The tools' progress chatter would bury the test output; their errors still show.
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit leaves without running the exit handlers and stream
        // flushes copied from the test process.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal becomes -1, so callers that compare with 0 see it as a failure too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A function-local static is built on first use and destroyed at normal process exit, which is
// when the cluster is stopped.
std::unique_ptr<PostgresHarness>& slot() {
    static std::unique_ptr<PostgresHarness> harness;
    return harness;
}

} // namespace

std::string backendName(Backend backend) { return backend == Backend::Sqlite ? "Sqlite" : "Postgres"; }

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lantern-server-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// Where LANTERN_REQUIRE_POSTGRES is exactly "1", asking for the reason also fails the test, so a
// missing PostgreSQL cannot pass as a mere skip.
std::string PostgresHarness::skipReason() {
    std::string reason = "PostgreSQL binaries not found under " + pgBin.string();
    if (const char* require = std::getenv("LANTERN_REQUIRE_POSTGRES"); require && std::string(require) == "1") {
        ADD_FAILURE() << reason << " and LANTERN_REQUIRE_POSTGRES=1";
    }
    return reason;
}

PostgresHarness* PostgresHarness::get() {
    if (!std::filesystem::exists(pgBin / "initdb")) {
        return nullptr;
    }
    if (!slot()) {
        // The slot is filled only once the constructor has succeeded; after a throw it stays empty
        // and the next call tries again.
        slot() = std::make_unique<PostgresHarness>();
    }
    return slot().get();
}

PostgresHarness::PostgresHarness() {
    // initdb refuses to run as root; then the cluster belongs to the postgres account.
    if (geteuid() == 0) {
        runAs_ = "postgres";
    }
    const std::string& runAs = runAs_;
    std::string pattern = "/tmp/lantern-pg-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    dir_ = pattern;
    if (!runAs.empty()) {
        const passwd* account = getpwnam(runAs.c_str());
        // mkdtemp makes the directory for its owner alone, here root, so the postgres account
        // could not use it without this change of owner.
        if (!account || chown(dir_.c_str(), account->pw_uid, account->pw_gid) != 0) {
            throw std::runtime_error("cannot hand the cluster directory to " + runAs);
        }
    }
    user_ = "lantern";
    const std::string data = (dir_ / "data").string();
    // "trust" lets `freshDatabase` connect without a password. Flushing to disk is skipped, here
    // and with fsync=off below, because the data need not survive a crash.
    if (run({(pgBin / "initdb").string(), "-D", data, "-U", user_, "-A", "trust", "--no-sync", "-E", "UTF8"},
            runAs) != 0) {
        throw std::runtime_error("initdb failed");
    }
    const std::string options = "-c listen_addresses='' -c unix_socket_directories='" + dir_.string() +
                                "' -c fsync=off -c max_connections=150 -c shared_buffers=16MB";
    // -w waits until the server is ready, so a connection can follow at once.
    if (run({(pgBin / "pg_ctl").string(), "-D", data, "-l", (dir_ / "log").string(), "-o", options, "-w", "start"},
            runAs) != 0) {
        throw std::runtime_error("pg_ctl start failed; see " + (dir_ / "log").string());
    }
}

PostgresHarness::~PostgresHarness() {
    // The server must be down before its directory is removed. An immediate stop skips the
    // shutdown checkpoint, which is no loss for data about to be deleted.
    run({(pgBin / "pg_ctl").string(), "-D", (dir_ / "data").string(), "-m", "immediate", "-w", "stop"}, runAs_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::string PostgresHarness::freshDatabase() {
    // Process id and counter keep names distinct: process 4321 gets t4321_1, then t4321_2. The
    // leading letter lets the name stand unquoted in the SQL.
    const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
    // CREATE DATABASE needs a connection to an existing database, hence "postgres". A host that is
    // an absolute path makes libpq use the Unix socket in that directory.
    const std::string admin = "postgresql:///postgres?host=" + dir_.string() + "&user=" + user_;
    const std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(admin.c_str()), PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        throw std::runtime_error(std::string("cannot reach the test cluster: ") + PQerrorMessage(conn.get()));
    }
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn.get(), ("CREATE DATABASE " + name).c_str()),
                                                               PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
        throw std::runtime_error(std::string("CREATE DATABASE failed: ") + PQerrorMessage(conn.get()));
    }
    return "postgresql:///" + name + "?host=" + dir_.string() + "&user=" + user_;
}

RawConnection::RawConnection(int port, const std::string& from) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &source.sin_addr);
    if (fd_ >= 0 && from != "127.0.0.1") {
        ::bind(fd_, reinterpret_cast<const sockaddr*>(&source), sizeof source);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool RawConnection::send(const std::string& bytes) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test process. A partial write counts as failure.
    return !closed_ && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool RawConnection::receive(std::chrono::milliseconds most) {
    pollfd entry{fd_, POLLIN, 0};
    // The wait starts anew after each chunk, so `most` limits the silence between chunks, not the
    // total time.
    while (!closed_ && ::poll(&entry, 1, static_cast<int>(most.count())) > 0) {
        char chunk[4096];
        const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
        // Zero is an orderly close and a negative result an error such as a reset; both end the
        // connection for this object.
        if (got <= 0) {
            closed_ = true;
        } else {
            received_.append(chunk, static_cast<std::size_t>(got));
        }
    }
    return closed_;
}

ServerProcess::ServerProcess(const std::string& databaseUrl, int port, const std::filesystem::path& logFile,
                             const std::string& salt, const std::vector<std::string>& extraFlags, unsigned openFiles)
    : launcher_(settings(databaseUrl, port, logFile, salt, extraFlags, openFiles)) {
    if (!launcher_.running()) {
        ADD_FAILURE() << launcher_.problem();
    }
}

testsupport::GameServerLauncher::Settings ServerProcess::settings(const std::string& databaseUrl, int port,
                                                                  const std::filesystem::path& logFile,
                                                                  const std::string& salt,
                                                                  const std::vector<std::string>& extraFlags,
                                                                  unsigned openFiles) {
    std::vector<std::string> args = {"serve", "--listen", "127.0.0.1", "--port", std::to_string(port), "--database",
                                     databaseUrl, "--threads", "16", "--rate-limit", "0", "--accounts-per-minute", "0",
                                     "--boards", "all"};
    args.insert(args.end(), extraFlags.begin(), extraFlags.end());
    return {GAME_SERVER_BINARY, std::move(args), logFile, {{"LANTERN_SIGNING_SALT", salt}}, {}, openFiles, SIGKILL};
}

int ServerProcess::signalAndWait(int signal) { return launcher_.signalAndWait(signal); }

std::optional<std::string> freshDatabaseUrl(Backend backend, const TempDir& dir) {
    if (backend == Backend::Sqlite) {
        // The path depends on `dir` alone, so a second call with the same directory names the same
        // SQLite file, while each PostgreSQL call creates another database.
        return "sqlite:" + (dir.path() / "game.db").string();
    }
    PostgresHarness* harness = PostgresHarness::get();
    if (!harness) {
        return std::nullopt;
    }
    return harness->freshDatabase();
}

} // namespace server::testing
