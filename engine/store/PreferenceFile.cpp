// The file runs in WAL mode with synchronous=NORMAL and no automatic checkpoint: a commit is
// in the log file when it returns, so it survives a killed game, and the disk syncs come only
// from checkpoint(). A torn write at the end of the log is discarded by its checksum on the
// next open, so the file itself is never damaged by a power cut.
#include "engine/store/PreferenceFile.hpp"

#include <sqlite3.h>

#include <filesystem>
#include <limits>

namespace engine {
namespace {

// Leaves a statement ready for its next use however the caller leaves the scope.
class StatementUse {
public:
    // Borrows the statement without owning it. Make one before binding, in the same scope as the
    // step, so that an early return also resets the statement.
    explicit StatementUse(sqlite3_stmt* statement) : statement(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement);
        // The bindings hold bare pointers into the caller's text, so they are dropped before that
        // text can go away.
        sqlite3_clear_bindings(statement);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement;
};

// SQLITE_STATIC means SQLite makes no copy: the text must stay alive and unchanged until the
// statement has been stepped and its bindings cleared. The length is passed along, so the view
// needs no terminating zero.
void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL.
    sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Only a file that is no database, or a damaged one, is set aside. An input/output error, a
// full disk or a file that cannot be opened for now says nothing about what the file holds.
bool isDamage(int code, const std::string& location) {
    const int primary = code & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT) return true;
    std::error_code error;
    const auto status = std::filesystem::status(location, error);
    return primary == SQLITE_CANTOPEN && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

}  // namespace

void PreferenceFile::DatabaseClose::operator()(sqlite3* handle) const { sqlite3_close_v2(handle); }
void PreferenceFile::StatementFinalize::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

void PreferenceFile::close() {
    upsertValue.reset();
    deleteOne.reset();
    deleteEvery.reset();
    saveSequence.reset();
    keepAside.reset();
    beginTransaction.reset();
    commitTransaction.reset();
    rollbackTransaction.reset();
    db.reset();
}

PreferenceFile::OpenResult PreferenceFile::reopen(std::string& failure) {
    const std::string same = location;
    return open(same, failure);
}

PreferenceFile::OpenResult PreferenceFile::open(const std::string& where, std::string& failure) {
    close();
    location = where;
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(location.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(raw);
    auto fail = [&](int rc) {
        failure = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        close();
        return isDamage(rc, location) ? OpenResult::Damaged : OpenResult::Unavailable;
    };
    if (code != SQLITE_OK) return fail(code);
    sqlite3_extended_result_codes(raw, 1);

    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "PRAGMA wal_autocheckpoint=0;"
        "CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
        "CREATE TABLE IF NOT EXISTS pending_applied(id INTEGER PRIMARY KEY CHECK(id = 0), sequence INTEGER NOT NULL,"
        " launch INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS kept_aside(key TEXT NOT NULL, value, kept_at TEXT NOT NULL);";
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
        close();
        return OpenResult::Damaged;
    }
    if (!prepareAll()) return fail(sqlite3_errcode(raw));
    return OpenResult::Opened;
}

bool PreferenceFile::prepareAll() {
    struct Wanted {
        Statement& statement;
        const char* sql;
    };
    const Wanted wanted[] = {
        {upsertValue,
         "INSERT INTO preferences(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {deleteOne, "DELETE FROM preferences WHERE key = ?1"},
        {deleteEvery, "DELETE FROM preferences"},
        {saveSequence,
         "INSERT INTO pending_applied(id, sequence, launch) VALUES(0, ?1, ?2) ON CONFLICT(id) DO UPDATE SET "
         "sequence = excluded.sequence, launch = excluded.launch"},
        {keepAside,
         "INSERT INTO kept_aside(key, value, kept_at) SELECT key, value, datetime('now') FROM preferences WHERE key = ?1"},
        {beginTransaction, "BEGIN IMMEDIATE"},
        {commitTransaction, "COMMIT"},
        {rollbackTransaction, "ROLLBACK"},
    };
    for (const auto& [statement, sql] : wanted) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) return false;
        statement.reset(raw);
    }
    return true;
}

bool PreferenceFile::step(sqlite3_stmt* statement) {
    const int code = sqlite3_step(statement);
    return code == SQLITE_DONE || code == SQLITE_ROW;
}

std::string PreferenceFile::lastError() const { return db ? sqlite3_errmsg(db.get()) : "no file open"; }

// Gives a default Position when no file is open, the query cannot be prepared or no position was
// ever saved.
PreferenceJournal::Position PreferenceFile::applied() const {
    PreferenceJournal::Position position;
    if (!db) return position;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT sequence, launch FROM pending_applied WHERE id = 0", -1, &raw,
                           nullptr) != SQLITE_OK)
        return position;
    const Statement statement(raw);
    if (sqlite3_step(raw) == SQLITE_ROW) {
        // SQLite integers are signed, so commit() casts the number to signed and this casts it
        // back. Even values above the signed range survive: the largest 64-bit value is stored as
        // -1 and returns unchanged.
        position.sequence = static_cast<std::uint64_t>(sqlite3_column_int64(raw, 0));
        position.launch = static_cast<std::uint64_t>(sqlite3_column_int64(raw, 1));
    }
    return position;
}

void PreferenceFile::forEachRow(const std::function<void(const PreferenceRecord&)>& visit) const {
    if (!db) return;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT key, value FROM preferences", -1, &raw, nullptr) != SQLITE_OK) return;
    const Statement statement(raw);
    while (sqlite3_step(raw) == SQLITE_ROW) {
        PreferenceRecord row;
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        row.key = std::string_view(key, static_cast<std::size_t>(sqlite3_column_bytes(raw, 0)));
        switch (sqlite3_column_type(raw, 1)) {
            case SQLITE_INTEGER: {
                row.type = PreferenceRecord::Type::Int;
                const std::int64_t wide = sqlite3_column_int64(raw, 1);
                constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
                constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
                row.intValue = static_cast<std::int32_t>(wide < lowest ? lowest : wide > highest ? highest : wide);
                row.inexact = row.intValue != wide;
                break;
            }
            case SQLITE_FLOAT:
                row.type = PreferenceRecord::Type::Float;
                row.floatValue = static_cast<float>(sqlite3_column_double(raw, 1));
                break;
            case SQLITE_TEXT: {
                row.type = PreferenceRecord::Type::Text;
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
                row.text = std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(raw, 1)));
                break;
            }
            default: row.type = PreferenceRecord::Type::None; break;
        }
        visit(row);
    }
}

// BEGIN IMMEDIATE takes the write lock at once, so another writer makes this call fail rather than
// the first change after it.
bool PreferenceFile::begin() {
    if (!db) return false;
    const StatementUse use(beginTransaction.get());
    return step(beginTransaction.get());
}

bool PreferenceFile::apply(const PreferenceRecord& record) {
    switch (record.op) {
        case PreferenceRecord::Op::Set: {
            sqlite3_stmt* statement = upsertValue.get();
            const StatementUse use(statement);
            bindText(statement, 1, record.key);
            switch (record.type) {
                case PreferenceRecord::Type::Int: sqlite3_bind_int(statement, 2, record.intValue); break;
                // A float widens to a double and back without loss, so it reads back exactly.
                case PreferenceRecord::Type::Float:
                    sqlite3_bind_double(statement, 2, static_cast<double>(record.floatValue));
                    break;
                case PreferenceRecord::Type::Text: bindText(statement, 2, record.text); break;
                case PreferenceRecord::Type::None: return false;
            }
            return step(statement);
        }
        case PreferenceRecord::Op::Delete: {
            const StatementUse use(deleteOne.get());
            bindText(deleteOne.get(), 1, record.key);
            return step(deleteOne.get());
        }
        case PreferenceRecord::Op::DeleteAll: {
            const StatementUse use(deleteEvery.get());
            return step(deleteEvery.get());
        }
        case PreferenceRecord::Op::KeepAside: {
            const StatementUse use(keepAside.get());
            bindText(keepAside.get(), 1, record.key);
            return step(keepAside.get());
        }
        case PreferenceRecord::Op::EndOfGroup: return true;
    }
    return false;
}

bool PreferenceFile::restore(const Salvage::Row& row) {
    sqlite3_stmt* statement = upsertValue.get();
    const StatementUse use(statement);
    bindText(statement, 1, row.key);
    switch (row.type) {
        case PreferenceRecord::Type::Int: sqlite3_bind_int64(statement, 2, row.intValue); break;
        case PreferenceRecord::Type::Float: sqlite3_bind_double(statement, 2, row.floatValue); break;
        case PreferenceRecord::Type::Text: bindText(statement, 2, row.text); break;
        case PreferenceRecord::Type::None: return true;
    }
    return step(statement);
}

// The sequence is saved inside the same transaction as the changes, so after a crash applied()
// matches the rows that are really there. Without a sequence, the saved position stays as it was.
// If saving it fails, COMMIT is not run and the transaction is left for rollback() to end.
bool PreferenceFile::commit(std::optional<std::uint64_t> lastSequence) {
    if (lastSequence) {
        const StatementUse use(saveSequence.get());
        sqlite3_bind_int64(saveSequence.get(), 1, static_cast<sqlite3_int64>(*lastSequence));
        sqlite3_bind_int64(saveSequence.get(), 2, static_cast<sqlite3_int64>(launch));
        if (!step(saveSequence.get())) return false;
    }
    const StatementUse use(commitTransaction.get());
    return step(commitTransaction.get());
}

void PreferenceFile::rollback() {
    // Autocommit is on when no transaction is open. SQLite ends a transaction by itself on some
    // errors, such as a full disk, and a ROLLBACK after that would be an error of its own.
    if (!db || sqlite3_get_autocommit(db.get()) != 0) return;
    const StatementUse use(rollbackTransaction.get());
    sqlite3_step(rollbackTransaction.get());
}

// Needs an open file. A passive checkpoint does not wait for readers or writers and may succeed
// after copying only part of the log: with 12 frames in the log and 9 copied, this returns true
// with complete false. On failure, complete is left untouched.
bool PreferenceFile::checkpoint(bool& complete) {
    int logFrames = 0;
    int copiedFrames = 0;
    if (sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames) != SQLITE_OK)
        return false;
    complete = copiedFrames >= logFrames;
    return true;
}

PreferenceFile::Salvage PreferenceFile::salvage(const std::string& where, bool asItLies) {
    Salvage found;
    sqlite3* raw = nullptr;
    // As it lies: the main file alone, touching nothing beside it (no -shm to make on a full
    // disk); what a killed game committed after it is in the store's own log as well.
    std::string name = where;
    if (asItLies) {
        name = "file:";
        for (const char c : where) {
            if (c == '%' || c == '?' || c == '#') {
                static constexpr char hex[] = "0123456789ABCDEF";
                name += '%';
                name += hex[static_cast<unsigned char>(c) >> 4];
                name += hex[static_cast<unsigned char>(c) & 15];
            } else {
                name += c;
            }
        }
        name += "?immutable=1";
    }
    const int code = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const Database db(raw);
    if (code != SQLITE_OK) return found;
    // writable_schema lets SQLite read a file cut shorter than its header says, up to its end.
    sqlite3_exec(raw, "PRAGMA query_only=1; PRAGMA writable_schema=1;", nullptr, nullptr, nullptr);
    auto scan = [&](const char* sql, std::vector<Salvage::Row>& rows) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(raw, sql, -1, &statement, nullptr) != SQLITE_OK) return;
        const Statement owned(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            Salvage::Row row;
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            if (key == nullptr) continue;
            row.key.assign(key, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
            switch (sqlite3_column_type(statement, 1)) {
                case SQLITE_INTEGER:
                    row.type = PreferenceRecord::Type::Int;
                    row.intValue = sqlite3_column_int64(statement, 1);
                    break;
                case SQLITE_FLOAT:
                    row.type = PreferenceRecord::Type::Float;
                    row.floatValue = sqlite3_column_double(statement, 1);
                    break;
                case SQLITE_TEXT: {
                    row.type = PreferenceRecord::Type::Text;
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
                    row.text.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, 1)));
                    break;
                }
                default: continue;
            }
            rows.push_back(std::move(row));
        }
    };
    // The rows lie in key order: read forwards up to a damaged page, then backwards up to it.
    scan("SELECT key, value FROM preferences ORDER BY key", found.rows);
    std::vector<Salvage::Row> fromTheEnd;
    scan("SELECT key, value FROM preferences ORDER BY key DESC", fromTheEnd);
    const std::string lastForward = found.rows.empty() ? std::string() : found.rows.back().key;
    for (auto row = fromTheEnd.rbegin(); row != fromTheEnd.rend(); ++row)
        if (found.rows.empty() || row->key > lastForward) found.rows.push_back(std::move(*row));

    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(raw, "SELECT sequence, launch FROM pending_applied WHERE id = 0", -1, &statement,
                           nullptr) == SQLITE_OK) {
        const Statement owned(statement);
        if (sqlite3_step(statement) == SQLITE_ROW)
            found.applied = PreferenceJournal::Position{static_cast<std::uint64_t>(sqlite3_column_int64(statement, 0)),
                                                        static_cast<std::uint64_t>(sqlite3_column_int64(statement, 1))};
    }
    return found;
}

}  // namespace engine
