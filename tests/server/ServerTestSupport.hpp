// Shared set-up of the server tests: throw-away directories, a throw-away PostgreSQL cluster
// (started once per test process, as an unprivileged user when run as root), and fresh
// databases of either back end.
#pragma once

#include "tests/support/FreePort.hpp"
#include "tests/support/GameServerLauncher.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace server::testing {

enum class Backend { Sqlite, Postgres };

std::string backendName(Backend backend);

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class PostgresHarness {
public:
    // The running cluster, started on first use; none when the PostgreSQL binaries are absent
    // (then `skipReason()` says why). Fails the test loudly when they exist but do not start.
    static PostgresHarness* get();
    static std::string skipReason();

    // A new, empty database on the cluster, as a postgresql:// URL.
    std::string freshDatabase();

    PostgresHarness();
    ~PostgresHarness();
    PostgresHarness(const PostgresHarness&) = delete;
    PostgresHarness& operator=(const PostgresHarness&) = delete;

private:
    std::filesystem::path dir_;
    std::string user_;
    std::string runAs_;
    int databases_ = 0;
};

// A loopback connection that writes whatever bytes a test gives it, as an attacker's client would.
class RawConnection {
public:
    // `from` is the loopback address the connection comes from (all of 127.0.0.0/8 is loopback).
    explicit RawConnection(int port, const std::string& from = "127.0.0.1");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    // False once the server has closed or reset the connection.
    bool send(const std::string& bytes);
    // Takes what the server sent within `most`; true when it has closed the connection.
    bool receive(std::chrono::milliseconds most);
    const std::string& received() const { return received_; }

private:
    int fd_;
    bool connected_ = false;
    bool closed_ = false;
    std::string received_;
};

using testsupport::freePort;

// The built game-server program, serving `databaseUrl` on loopback `port` with the rate limits
// off, every submitted score on the boards (`extraFlags` may ask for verified ones) and its log
// appended to `logFile`; the constructor waits until it listens, and the end kills it.
// `openFiles`, when not 0, is the open-file limit (soft and hard) the program starts under.
class ServerProcess {
public:
    ServerProcess(const std::string& databaseUrl, int port, const std::filesystem::path& logFile,
                  const std::string& salt, const std::vector<std::string>& extraFlags = {}, unsigned openFiles = 0);

    // Sends the signal and returns the exit status (or -signal when killed by it).
    int signalAndWait(int signal);

private:
    static testsupport::GameServerLauncher::Settings settings(const std::string& databaseUrl, int port,
                                                              const std::filesystem::path& logFile,
                                                              const std::string& salt,
                                                              const std::vector<std::string>& extraFlags,
                                                              unsigned openFiles);

    testsupport::GameServerLauncher launcher_;
};

// A fresh database URL for the back end, or nothing (and a skip) when it cannot be had.
// Keeps any files under `dir`.
std::optional<std::string> freshDatabaseUrl(Backend backend, const TempDir& dir);

} // namespace server::testing
