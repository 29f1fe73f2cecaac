// The preference store on SQLite. The file runs in WAL mode with synchronous=NORMAL: every
// write is its own transaction, in the log file when the call returns, so it survives a
// killed or crashed game (the operating system holds the log's pages). The disk sync comes
// from a checkpoint: a thread of the store's own makes one at most once per syncInterval
// while writes come, and flush() makes one at once. A power cut therefore loses at most the
// writes of the last syncInterval that no flush() followed; a torn write at the end of the
// log is discarded by its checksum on the next open, so the file itself is never damaged.
#include "engine/store/PreferenceStore.hpp"

#include "engine/core/Log.hpp"
#include "engine/store/ProfileDirectory.hpp"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>

namespace engine {
namespace {

// Leaves a statement ready for its next use however the caller leaves the scope.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement;
};

void bindKey(sqlite3_stmt* statement, std::string_view key) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL.
    sqlite3_bind_text(statement, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

const char* typeName(int sqliteType) {
    switch (sqliteType) {
        case SQLITE_INTEGER: return "int";
        case SQLITE_FLOAT: return "float";
        case SQLITE_TEXT: return "string";
        default: return "value of unknown type";
    }
}

std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_CANTOPEN ||
           primary == SQLITE_IOERR || primary == SQLITE_FORMAT;
}

// Moves the store and its log files out of the way, keeping them for a look later.
// Returns where the main file went.
std::filesystem::path setAside(const std::filesystem::path& file) {
    const std::string base = file.string() + ".corrupt-" + utcStamp();
    std::string target = base;
    for (int n = 1; std::filesystem::exists(target); ++n) target = base + "-" + std::to_string(n);
    std::error_code error;
    std::filesystem::rename(file, target, error);
    if (error) return {};
    for (const char* side : {"-wal", "-shm"}) {
        const std::filesystem::path sideFile = file.string() + side;
        std::error_code ignored;
        if (std::filesystem::exists(sideFile, ignored)) std::filesystem::rename(sideFile, target + side, ignored);
    }
    return target;
}

}  // namespace

// Moves committed writes from the log to the disk on a thread of its own, so the frame that
// wrote never waits for the disk. It has a connection of its own: a checkpoint from another
// connection never blocks the game's writer, and no connection is shared between threads.
class PreferenceStore::BackgroundSync {
public:
    static std::unique_ptr<BackgroundSync> open(const std::filesystem::path& file) {
        sqlite3* raw = nullptr;
        const int code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        if (code == SQLITE_OK && sqlite3_exec(raw, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr) == SQLITE_OK)
            return std::make_unique<BackgroundSync>(raw);
        Log::error("preference store: no background sync for " + file.string() + " (" +
                   (raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(code)) + "); every write syncs itself");
        sqlite3_close_v2(raw);
        return nullptr;
    }

    explicit BackgroundSync(sqlite3* connection) : connection(connection), thread([this] { loop(); }) {}
    ~BackgroundSync() {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        thread.join();
        if (dirty.load()) checkpoint();
        sqlite3_close_v2(connection);
    }
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;

    // Called after each commit; only the first write since the last sync wakes the thread.
    void noteWrite() {
        if (dirty.exchange(true)) return;
        const std::lock_guard lock(mutex);
        wake.notify_one();
    }

    bool syncNow() { return !dirty.load() || checkpoint(); }
    std::uint64_t syncs() const { return syncCount.load(); }

private:
    void loop() {
        std::unique_lock lock(mutex);
        while (true) {
            wake.wait(lock, [this] { return stopping || dirty.load(); });
            if (stopping) return;
            // Writes that come during the wait join this sync.
            wake.wait_until(lock, lastSync + syncInterval, [this] { return stopping; });
            if (stopping) return;
            lock.unlock();
            checkpoint();
            lock.lock();
        }
    }

    // The log is synced before its pages are copied and the main file after, so everything
    // committed before the call is on the disk when it succeeds.
    bool checkpoint() {
        const std::lock_guard one(checkpointing);
        // Cleared first: a write committed during the checkpoint asks for the next one.
        dirty.store(false);
        int logFrames = 0;
        int copiedFrames = 0;
        const int code =
            sqlite3_wal_checkpoint_v2(connection, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
        {
            const std::lock_guard lock(mutex);
            lastSync = std::chrono::steady_clock::now();
        }
        if (code != SQLITE_OK) {
            dirty.store(true);
            Log::error(std::string("preference store: cannot sync to the disk: ") + sqlite3_errmsg(connection));
            return false;
        }
        ++syncCount;
        // A read of the game's that was open at that moment holds the newest pages back; they
        // are synced in the log already and go to the main file with the next sync.
        if (copiedFrames < logFrames) dirty.store(true);
        return true;
    }

    sqlite3* connection;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::chrono::steady_clock::time_point lastSync{};
    std::atomic<bool> dirty{false};
    std::atomic<std::uint64_t> syncCount{0};
    std::mutex checkpointing;
    // Started last, once every member it uses is built.
    std::thread thread;
};

void PreferenceStore::DatabaseClose::operator()(sqlite3* handle) const { sqlite3_close_v2(handle); }
void PreferenceStore::StatementFinalize::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

PreferenceStore::PreferenceStore() : PreferenceStore(ProfileDirectory::resolve()) {}

PreferenceStore::PreferenceStore(const std::filesystem::path& profileDirectory)
    : path(profileDirectory / fileName) {
    if (!ProfileDirectory::ensure(profileDirectory)) path.clear();
    openOrRecover();
}

PreferenceStore::~PreferenceStore() = default;
PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;
PreferenceStore& PreferenceStore::operator=(PreferenceStore&&) noexcept = default;

void PreferenceStore::openOrRecover() {
    std::string failure;
    if (!path.empty()) {
        OpenResult result = tryOpen(path.string(), failure);
        if (result == OpenResult::Opened) return startBackgroundSync();
        if (result == OpenResult::Damaged) {
            const std::filesystem::path aside = setAside(path);
            if (!aside.empty()) {
                Log::error("preference store " + path.string() + " is unreadable (" + failure + "); kept as " +
                           aside.string() + ", starting a fresh store");
                result = tryOpen(path.string(), failure);
                if (result == OpenResult::Opened) return startBackgroundSync();
            }
        }
        Log::error("preference store " + path.string() + " cannot be opened (" + failure +
                   "); values are kept in memory for this launch only");
        path.clear();
    }
    // Memory always opens; the game plays on with nothing kept.
    if (tryOpen(":memory:", failure) != OpenResult::Opened)
        Log::error("preference store: even a memory store failed (" + failure + ")");
}

void PreferenceStore::startBackgroundSync() {
    backgroundSync = BackgroundSync::open(path);
    if (!backgroundSync) sqlite3_exec(db.get(), "PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
}

PreferenceStore::OpenResult PreferenceStore::tryOpen(const std::string& location, std::string& failure) {
    backgroundSync.reset();
    selectValue.reset();
    selectExists.reset();
    upsertValue.reset();
    deleteOne.reset();
    deleteEvery.reset();
    beginBatch.reset();
    commitBatch.reset();
    rollbackBatch.reset();
    db.reset();

    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(location.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(raw);
    auto fail = [&](int rc) {
        failure = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        db.reset();
        return isDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    };
    if (code != SQLITE_OK) return fail(code);
    sqlite3_extended_result_codes(raw, 1);

    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        // The background sync checkpoints; a checkpoint inside a write would sync in the frame.
        "PRAGMA wal_autocheckpoint=0;"
        "CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
    if ((code = sqlite3_exec(raw, setup, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(code);

    // A damaged page may sit anywhere; the store is small, so look at all of it once now
    // rather than meet the damage in the middle of a run.
    std::string verdict;
    code = sqlite3_exec(
        raw, "PRAGMA quick_check;",
        [](void* out, int, char** values, char**) {
            if (values[0] != nullptr) *static_cast<std::string*>(out) += values[0];
            return 0;
        },
        &verdict, nullptr);
    if (code != SQLITE_OK) return fail(code);
    if (verdict != "ok") {
        failure = "integrity check: " + verdict.substr(0, 200);
        db.reset();
        return OpenResult::Damaged;
    }
    if (!prepareAll()) return fail(sqlite3_errcode(raw));
    return OpenResult::Opened;
}

bool PreferenceStore::prepareAll() {
    struct Wanted {
        Statement& statement;
        const char* sql;
    };
    const Wanted wanted[] = {
        {selectValue, "SELECT value FROM preferences WHERE key = ?1"},
        {selectExists, "SELECT 1 FROM preferences WHERE key = ?1"},
        {upsertValue,
         "INSERT INTO preferences(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {deleteOne, "DELETE FROM preferences WHERE key = ?1"},
        {deleteEvery, "DELETE FROM preferences"},
        {beginBatch, "BEGIN IMMEDIATE"},
        {commitBatch, "COMMIT"},
        {rollbackBatch, "ROLLBACK"},
    };
    for (const auto& [statement, sql] : wanted) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) return false;
        statement.reset(raw);
    }
    return true;
}

bool PreferenceStore::run(sqlite3_stmt* statement, std::string_view key, std::string_view action) {
    const int code = sqlite3_step(statement);
    if (code == SQLITE_DONE || code == SQLITE_ROW) return true;
    Log::error("preference store: cannot " + std::string(action) + " \"" + std::string(key) +
               "\": " + sqlite3_errmsg(db.get()));
    return false;
}

sqlite3_stmt* PreferenceStore::findValue(std::string_view key) const {
    sqlite3_stmt* statement = selectValue.get();
    bindKey(statement, key);
    return sqlite3_step(statement) == SQLITE_ROW ? statement : nullptr;
}

void PreferenceStore::logTypeMismatch(std::string_view key, int storedType, std::string_view wanted) const {
    Log::debug("preference \"" + std::string(key) + "\" holds a " + typeName(storedType) + ", not a " +
               std::string(wanted) + "; using the default");
}

bool PreferenceStore::hasKey(std::string_view key) const {
    if (!selectExists) return false;
    const StatementUse use(selectExists.get());
    bindKey(selectExists.get(), key);
    return sqlite3_step(selectExists.get()) == SQLITE_ROW;
}

std::vector<PreferenceStore::Entry> PreferenceStore::entries() const {
    std::vector<Entry> result;
    if (!db) return result;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT key, value FROM preferences ORDER BY key", -1, &raw, nullptr) != SQLITE_OK)
        return result;
    const Statement statement(raw);
    while (sqlite3_step(raw) == SQLITE_ROW) {
        Entry entry;
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        entry.key.assign(key, static_cast<std::size_t>(sqlite3_column_bytes(raw, 0)));
        switch (sqlite3_column_type(raw, 1)) {
        case SQLITE_INTEGER: entry.intValue = sqlite3_column_int(raw, 1); break;
        case SQLITE_FLOAT:
            entry.type = Entry::Type::Float;
            entry.floatValue = static_cast<float>(sqlite3_column_double(raw, 1));
            break;
        case SQLITE_TEXT: {
            entry.type = Entry::Type::Text;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
            entry.text.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(raw, 1)));
            break;
        }
        default: continue;
        }
        result.push_back(std::move(entry));
    }
    return result;
}

std::int32_t PreferenceStore::getInt(std::string_view key, std::int32_t defaultValue) const {
    if (!selectValue) return defaultValue;
    const StatementUse use(selectValue.get());
    sqlite3_stmt* row = findValue(key);
    if (row == nullptr) return defaultValue;
    const int type = sqlite3_column_type(row, 0);
    if (type != SQLITE_INTEGER) {
        logTypeMismatch(key, type, "int");
        return defaultValue;
    }
    return sqlite3_column_int(row, 0);
}

float PreferenceStore::getFloat(std::string_view key, float defaultValue) const {
    if (!selectValue) return defaultValue;
    const StatementUse use(selectValue.get());
    sqlite3_stmt* row = findValue(key);
    if (row == nullptr) return defaultValue;
    const int type = sqlite3_column_type(row, 0);
    if (type != SQLITE_FLOAT) {
        logTypeMismatch(key, type, "float");
        return defaultValue;
    }
    return static_cast<float>(sqlite3_column_double(row, 0));
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
    if (!selectValue) return std::string(defaultValue);
    const StatementUse use(selectValue.get());
    sqlite3_stmt* row = findValue(key);
    if (row == nullptr) return std::string(defaultValue);
    const int type = sqlite3_column_type(row, 0);
    if (type != SQLITE_TEXT) {
        logTypeMismatch(key, type, "string");
        return std::string(defaultValue);
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
}

bool PreferenceStore::setValue(std::string_view key, const std::function<void(sqlite3_stmt*)>& bindValue) {
    if (!upsertValue) return false;
    const StatementUse use(upsertValue.get());
    bindKey(upsertValue.get(), key);
    bindValue(upsertValue.get());
    const bool written = run(upsertValue.get(), key, "write");
    if (written) noteWrite();
    return written;
}

void PreferenceStore::noteWrite() {
    // Inside a batch nothing is committed until its end, which notes the whole batch.
    if (batchDepth == 0 && backgroundSync) backgroundSync->noteWrite();
}

bool PreferenceStore::flush() { return !backgroundSync || backgroundSync->syncNow(); }

std::uint64_t PreferenceStore::syncCount() const { return backgroundSync ? backgroundSync->syncs() : 0; }

bool PreferenceStore::setInt(std::string_view key, std::int32_t value) {
    return setValue(key, [value](sqlite3_stmt* statement) { sqlite3_bind_int(statement, 2, value); });
}

bool PreferenceStore::setFloat(std::string_view key, float value) {
    // A float widens to a double and back without loss, so the stored value reads back exactly.
    return setValue(key, [value](sqlite3_stmt* statement) {
        sqlite3_bind_double(statement, 2, static_cast<double>(value));
    });
}

bool PreferenceStore::setString(std::string_view key, std::string_view value) {
    return setValue(key, [value](sqlite3_stmt* statement) {
        sqlite3_bind_text(statement, 2, value.empty() ? "" : value.data(), static_cast<int>(value.size()),
                          SQLITE_STATIC);
    });
}

bool PreferenceStore::deleteKey(std::string_view key) {
    if (!deleteOne) return false;
    const StatementUse use(deleteOne.get());
    bindKey(deleteOne.get(), key);
    const bool deleted = run(deleteOne.get(), key, "delete");
    if (deleted) noteWrite();
    return deleted;
}

bool PreferenceStore::deleteAll() {
    if (!deleteEvery) return false;
    const StatementUse use(deleteEvery.get());
    const bool deleted = run(deleteEvery.get(), "*", "delete");
    if (deleted) noteWrite();
    return deleted;
}

bool PreferenceStore::batch(const std::function<void()>& writes) {
    if (!beginBatch) return false;
    if (batchDepth > 0) {
        writes();
        return true;
    }
    {
        const StatementUse use(beginBatch.get());
        if (!run(beginBatch.get(), "batch", "begin")) return false;
    }
    // Should the writes throw, the open transaction is rolled back on the way out so that
    // later writes are not swallowed by a transaction that never commits.
    struct Open {
        PreferenceStore& store;
        bool committed = false;
        explicit Open(PreferenceStore& store) : store(store) { ++store.batchDepth; }
        ~Open() {
            --store.batchDepth;
            if (committed) return;
            const StatementUse undo(store.rollbackBatch.get());
            sqlite3_step(store.rollbackBatch.get());
        }
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;
    } open(*this);
    writes();
    const StatementUse use(commitBatch.get());
    open.committed = run(commitBatch.get(), "batch", "commit");
    if (open.committed && backgroundSync) backgroundSync->noteWrite();
    return open.committed;
}

}  // namespace engine
