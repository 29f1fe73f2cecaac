// Connections, cached prepared statements and transactions on SQLite.
#include "server/storage/SqliteDatabase.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>

namespace server {

namespace {

// SQLite reads "$1" as a named parameter numbered by first appearance; "?1" binds by number,
// which is what the shared SQL means.
std::string numberedPlaceholders(const std::string& sql) {
    std::string out = sql;
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '$' && out[i + 1] >= '0' && out[i + 1] <= '9') {
            out[i] = '?';
        }
    }
    return out;
}

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct HandleDeleter {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

} // namespace

class SqliteDatabase::Connection final : public DbSession {
public:
    Connection(const std::string& path, const std::string& synchronous, std::int64_t cacheKiB) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(path.c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        db_.reset(raw);
        if (rc != SQLITE_OK) {
            throw DbError("cannot open the SQLite database: " + std::string(raw ? sqlite3_errmsg(raw) : "out of memory"));
        }
        // Another process (a migrate run) may hold the write lock for a moment.
        sqlite3_busy_timeout(db_.get(), 10000);
        // No memory map: a mapped database counts in the resident size of the process as far as
        // it was ever read. Each connection keeps a bounded page cache of its own instead.
        script("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA mmap_size=0; PRAGMA cache_size=-" +
               std::to_string(cacheKiB) + "; "
               "PRAGMA synchronous=" +
               std::string(synchronous == "normal" ? "NORMAL" : "FULL") + ";");
    }

    std::vector<DbRow> query(const std::string& sql, const std::vector<DbValue>& params) override {
        sqlite3_stmt* statement = prepared(sql);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int index = static_cast<int>(i + 1);
            int rc = SQLITE_OK;
            if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
                rc = sqlite3_bind_int64(statement, index, *number);
            } else if (const auto* text = std::get_if<std::string>(&params[i])) {
                rc = sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
            } else {
                rc = sqlite3_bind_null(statement, index);
            }
            check(rc);
        }
        std::vector<DbRow> rows;
        for (;;) {
            const int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE) {
                break;
            }
            if (rc != SQLITE_ROW) {
                sqlite3_reset(statement);
                check(rc);
            }
            const int columns = sqlite3_column_count(statement);
            DbRow row;
            row.reserve(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                    row.emplace_back(std::nullopt);
                } else {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                    row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(statement);
        return rows;
    }

    void script(const std::string& sql) override {
        char* message = nullptr;
        const int rc = sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            const std::string text = message ? message : sqlite3_errstr(rc);
            sqlite3_free(message);
            throw DbError("SQLite: " + text);
        }
    }

private:
    sqlite3_stmt* prepared(const std::string& sql) {
        const auto found = statements_.find(sql);
        if (found != statements_.end()) {
            return found->second.get();
        }
        const std::string numbered = numberedPlaceholders(sql);
        sqlite3_stmt* raw = nullptr;
        check(sqlite3_prepare_v3(db_.get(), numbered.c_str(), static_cast<int>(numbered.size()),
                                 SQLITE_PREPARE_PERSISTENT, &raw, nullptr));
        return statements_.emplace(sql, Statement(raw)).first->second.get();
    }

    void check(int rc) const {
        if (rc == SQLITE_OK) {
            return;
        }
        const std::string text = "SQLite: " + std::string(sqlite3_errmsg(db_.get()));
        if ((rc & 0xff) == SQLITE_CONSTRAINT) {
            const int extended = sqlite3_extended_errcode(db_.get());
            if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY) {
                throw DbConflict(text);
            }
        }
        throw DbError(text);
    }

    // Statements are declared after the handle so that they are finalized first.
    std::unique_ptr<sqlite3, HandleDeleter> db_;
    std::map<std::string, Statement> statements_;
};

SqliteDatabase::SqliteDatabase(const std::string& path, const DatabaseOptions& options) {
    // Memory statistics take one process-wide lock on every allocation, which serializes all
    // connections; the server never reads them. Only possible before SQLite's first use.
    static std::once_flag configured;
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent);
    }
    const int count = options.connections < 1 ? 1 : options.connections;
    // Every connection's page cache fills as it reads, so the readers share one budget however
    // many there are (the OS's file cache still holds the rest of the file); the writer, which
    // touches every index of a write, has its own.
    constexpr std::int64_t readersKiB = 64 * 1024;
    constexpr std::int64_t writerKiB = 32 * 1024;
    const std::int64_t perReaderKiB = std::max<std::int64_t>(1024, readersKiB / count);
    for (int i = 0; i < count; ++i) {
        idle_.push_back(std::make_unique<Connection>(path, options.sqliteSynchronous, perReaderKiB));
    }
    writer_ = std::make_unique<Connection>(path, options.sqliteSynchronous, writerKiB);
    writerThread_ = std::thread([this] { writeGroups(); });
}

SqliteDatabase::~SqliteDatabase() {
    {
        const std::lock_guard lock(queueMutex_);
        closing_ = true;
    }
    queued_.notify_all();
    writerThread_.join();
}

std::unique_ptr<SqliteDatabase::Connection> SqliteDatabase::acquire() {
    std::unique_lock lock(poolMutex_);
    poolReady_.wait(lock, [this] { return !idle_.empty(); });
    auto connection = std::move(idle_.back());
    idle_.pop_back();
    return connection;
}

void SqliteDatabase::release(std::unique_ptr<Connection> connection) {
    {
        const std::lock_guard lock(poolMutex_);
        idle_.push_back(std::move(connection));
    }
    poolReady_.notify_one();
}

void SqliteDatabase::transact(Access access, const std::function<void(DbSession&)>& work) {
    if (access == Access::Write) {
        const auto job = std::make_shared<WriteJob>();
        job->work = &work;
        std::unique_lock lock(queueMutex_);
        pending_.push_back(job);
        queued_.notify_one();
        job->finished.wait(lock, [&job] { return job->done; });
        lock.unlock();
        if (job->failure) {
            std::rethrow_exception(job->failure);
        }
        return;
    }
    auto connection = acquire();
    try {
        runOn(*connection, access, "", work);
    } catch (...) {
        release(std::move(connection));
        throw;
    }
    release(std::move(connection));
}

void SqliteDatabase::writeLater(std::function<void(DbSession&)> work, Done done) {
    const auto job = std::make_shared<WriteJob>();
    job->owned = std::move(work);
    job->work = &job->owned;
    job->later = std::move(done);
    const std::lock_guard lock(queueMutex_);
    pending_.push_back(job);
    queued_.notify_one();
}

void SqliteDatabase::writeGroups() {
    // A group takes whatever waits when it starts, so a lone write waits for no company at all,
    // and under load the writes that arrive during one group's sync form the next group.
    constexpr std::size_t mostPerGroup = 2048;
    std::vector<std::shared_ptr<WriteJob>> group;
    for (;;) {
        {
            std::unique_lock lock(queueMutex_);
            queued_.wait(lock, [this] { return closing_ || !pending_.empty(); });
            if (pending_.empty()) {
                return;
            }
            const std::size_t count = std::min(pending_.size(), mostPerGroup);
            group.assign(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
        }
        commitGroup(group);
        {
            // Told under the lock, which a waiting caller needs to return: no job is gone before it is told.
            const std::lock_guard lock(queueMutex_);
            for (const auto& job : group) {
                if (!job->later) {
                    job->done = true;
                    job->finished.notify_one();
                }
            }
        }
        for (const auto& job : group) {
            if (job->later) {
                job->later(job->failure);
            }
        }
        group.clear();
    }
}

void SqliteDatabase::commitGroup(const std::vector<std::shared_ptr<WriteJob>>& group) {
    Connection& db = *writer_;
    try {
        // IMMEDIATE takes the write lock up front, so a group never fails half-way on a lock upgrade.
        db.script("BEGIN IMMEDIATE");
    } catch (...) {
        for (const auto& job : group) {
            job->failure = std::current_exception();
        }
        return;
    }
    for (const auto& job : group) {
        try {
            // Prepared once, as every statement of the connection: the group runs these per write.
            db.query("SAVEPOINT job", {});
            (*job->work)(db);
            db.query("RELEASE job", {});
        } catch (...) {
            job->failure = std::current_exception();
            try {
                db.script("ROLLBACK TO job; RELEASE job");
            } catch (const DbError&) {
                // An error that ended the whole transaction already undid the savepoint.
            }
        }
    }
    try {
        db.script("COMMIT");
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        try {
            db.script("ROLLBACK");
        } catch (const DbError&) {
            // The failed commit already ended the transaction.
        }
        for (const auto& job : group) {
            if (!job->failure) {
                job->failure = failure;
            }
        }
    }
}

} // namespace server
