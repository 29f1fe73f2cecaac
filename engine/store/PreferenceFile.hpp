// The preference store's SQLite file: where the values live between launches, and what a sync
// puts on the disk. PreferenceStore reads all of it once at opening and then only writes the
// records of its log into it; one thread at a time uses it.
#pragma once

#include "engine/store/PreferenceJournal.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceFile {
public:
    enum class OpenResult { Opened, Damaged, Unavailable };
    OpenResult open(const std::string& location, std::string& failure);
    // Closes and opens the same location again: a connection that found the file read-only
    // stays so, and only a new one sees it writable.
    OpenResult reopen(std::string& failure);
    const std::string& where() const { return location; }
    void close();

    // What can still be read of a damaged file, row by row: the values in front of the damage
    // and behind it, and the log position when its row is readable. `asItLies` reads the main
    // file alone, changing nothing on the disk: for a file that cannot be opened for writing.
    struct Salvage {
        struct Row {
            std::string key;
            PreferenceRecord::Type type = PreferenceRecord::Type::None;
            std::int64_t intValue = 0;
            double floatValue = 0.0;
            std::string text;
        };
        std::vector<Row> rows;
        std::optional<PreferenceJournal::Position> applied;
    };
    static Salvage salvage(const std::string& location, bool asItLies);

    // The last log record the file holds, and the launch whose records come after it.
    PreferenceJournal::Position applied() const;
    // The launch number that commit() stores from now on.
    void setLaunch(std::uint64_t number) { launch = number; }
    // Every row; a value of a type the store does not write comes as Type::None, an integer
    // beyond 32 bits as the nearest one with `inexact` set.
    void forEachRow(const std::function<void(const PreferenceRecord&)>& visit) const;

    // Records go in as one transaction, together with the number of the last of them; records
    // that came by no log on the disk leave the position as it was (no number).
    bool begin();
    bool apply(const PreferenceRecord& record);
    // A salvaged row, exactly as the damaged file held it.
    bool restore(const Salvage::Row& row);
    bool commit(std::optional<std::uint64_t> lastSequence);
    void rollback();

    // Moves what was committed to the main file with a disk sync before and after.
    // `complete` is false when something held pages back.
    bool checkpoint(bool& complete);
    std::string lastError() const;

private:
    struct DatabaseClose {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalize {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Database = std::unique_ptr<sqlite3, DatabaseClose>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

    bool prepareAll();
    bool step(sqlite3_stmt* statement);

    // Declared before the statements so that they are finalized before it closes.
    Database db;
    Statement upsertValue;
    Statement deleteOne;
    Statement deleteEvery;
    Statement saveSequence;
    Statement keepAside;
    Statement beginTransaction;
    Statement commitTransaction;
    Statement rollbackTransaction;
    std::uint64_t launch = 0;
    std::string location;
};

}  // namespace engine
