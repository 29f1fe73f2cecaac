// Shared set-up of the server tests: throw-away directories, a throw-away PostgreSQL cluster
// (started once per test process, as an unprivileged user when run as root), and fresh
// databases of either back end.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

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

// A fresh database URL for the back end, or nothing (and a skip) when it cannot be had.
// Keeps any files under `dir`.
std::optional<std::string> freshDatabaseUrl(Backend backend, const TempDir& dir);

} // namespace server::testing
