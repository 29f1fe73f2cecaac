// The player's preference store: 32-bit integers, 32-bit floats and texts by key, kept in
// one SQLite file per profile. The profile, mission, power-up and store code keep every
// value that must outlast a launch here. A write that returned survives a crash of the game;
// it reaches the disk within syncInterval, or at once through flush(). Reads and writes cost
// no system call: the values are held in memory and a write goes to a mapped log. One store
// at a time owns a profile's log; a second one opened on the same profile meanwhile commits
// each write to the file itself, and sees the first one's writes only once opened again.
#pragma once

#include "engine/store/PreferenceFile.hpp"
#include "engine/store/PreferenceJournal.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PreferenceStore {
public:
    static constexpr std::string_view fileName = "preferences.sqlite3";
    // The longest a returned write waits for the disk, and so the shortest time between two
    // disk syncs while writes keep coming.
    static constexpr std::chrono::milliseconds syncInterval{1000};

    // The store of the default profile (see ProfileDirectory::resolve).
    PreferenceStore();
    // The store in an explicit profile directory, created when missing.
    explicit PreferenceStore(const std::filesystem::path& profileDirectory);
    ~PreferenceStore();
    PreferenceStore(PreferenceStore&&) noexcept;
    PreferenceStore& operator=(PreferenceStore&&) noexcept;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    bool hasKey(std::string_view key) const;

    // Every key with its value, in key order: what a recorded run keeps of the profile.
    struct Entry {
        enum class Type { Int, Float, Text };
        std::string key;
        Type type = Type::Int;
        std::int32_t intValue = 0;
        float floatValue = 0.0f;
        std::string text;
    };
    std::vector<Entry> entries() const;

    // A key that is absent gives the default; reading never creates a key. A value of another
    // type is read as the one asked for when it says exactly that ("500" or 500.0 as the int
    // 500), and otherwise gives the default with one warning; a write of another type then
    // keeps the old value aside in the file, under its key, before it replaces it. An integer
    // the file holds beyond 32 bits reads as the nearest 32-bit one.
    std::int32_t getInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;

    // Each write replaces whatever the key held, of any type. False, with a log line, when
    // the disk refused it.
    bool setInt(std::string_view key, std::int32_t value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);
    bool deleteKey(std::string_view key);
    bool deleteAll();

    // Runs the writes made inside `writes` as one commit: one flush for a group of keys
    // written together (the merge of the server's progress), and after a crash either all
    // of them are there or none. Nested batches join the outermost one.
    bool batch(const std::function<void()>& writes);

    // Puts every write returned so far on the disk before it returns (a purchase, the end of
    // a run, the game going to the background or quitting). False, with a log line, when the
    // disk refused it; the values stay safe against a crash and the next sync tries again.
    bool flush();
    // Disk syncs made so far, by flush() and by the background sync together.
    std::uint64_t syncCount() const;
    // How long the file has refused every write (a full disk, a read-only file), retried each
    // syncInterval; zero while writing works. A store kept in memory only counts as failing
    // since it opened. The values stay in memory meanwhile, and in the log when it has one.
    std::chrono::steady_clock::duration failingFor() const;

    // The file in use; empty when the disk could not give a store and the values only live
    // in memory for this launch.
    const std::filesystem::path& file() const { return path; }

private:
    class Durable;

    struct Value {
        PreferenceRecord::Type type = PreferenceRecord::Type::None;
        std::int32_t intValue = 0;
        float floatValue = 0.0f;
        std::string text;
        bool inexact = false;
    };
    using Values = std::map<std::string, Value, std::less<>>;
    // How to take back one change of an open batch, should its writes throw.
    struct Undo {
        enum class Kind { Restore, Erase, Reinsert, RestoreAll };
        Kind kind = Kind::Restore;
        Values::iterator at;
        Value before;
        Values::node_type removed;
    };

    void openOrRecover();
    static PreferenceRecord readBack(const PreferenceFile::Salvage::Row& row);
    bool write(const PreferenceRecord& record);
    static bool unchanged(const PreferenceRecord& record, const Value* stored);
    void change(const PreferenceRecord& record);
    void rollBack();
    const Value* find(std::string_view key) const;
    void logUnreadable(std::string_view key, PreferenceRecord::Type storedType, std::string_view wanted) const;

    std::filesystem::path path;
    // Every value, read once at opening: reads never touch the file.
    Values values;
    int batchDepth = 0;
    bool batchWrote = false;
    std::vector<Undo> undo;
    std::optional<Values> beforeDeleteAll;
    std::unique_ptr<Durable> durable;
    std::chrono::steady_clock::time_point openedAt = std::chrono::steady_clock::now();
    // Keys already warned about, so a value read every frame logs once.
    mutable std::set<std::string, std::less<>> warned;
};

}  // namespace engine
