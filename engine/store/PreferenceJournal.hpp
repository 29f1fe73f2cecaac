// The preference store's log of the writes its SQLite file does not hold yet: a file mapped
// into memory, so a record is in the operating system's page cache, and outlives a killed or
// crashed game, as soon as it is copied in, with no system call. PreferenceStore appends on the
// game's thread; its sync moves the records into the SQLite file, which it then syncs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One write as the log keeps it. The views point into the log or into the caller's values.
struct PreferenceRecord {
    // KeepAside copies the key's value as the file holds it into a table of its own before a
    // write of another type replaces it, so a value the game cannot read is never lost.
    enum class Op : std::uint8_t { Set = 1, Delete = 2, DeleteAll = 3, EndOfGroup = 4, KeepAside = 5 };
    enum class Type : std::uint8_t { None = 0, Int = 1, Float = 2, Text = 3 };
    Op op = Op::Set;
    Type type = Type::None;
    // The last record of a group that lands in the file as a whole (one write, or a batch).
    bool endsGroup = true;
    std::uint64_t sequence = 0;
    std::uint64_t launch = 0;
    std::string_view key;
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string_view text;
    // Read from the file as the nearest value of its type, not the value itself.
    bool inexact = false;
};

class PreferenceJournal {
public:
    // Beside the SQLite file, its name with this added.
    static constexpr std::string_view suffix = "-pending";

    enum class OpenResult { Opened, Busy, Failed };
    // The log beside `storeFile`, locked for this process: Busy when another live store holds it.
    static OpenResult openFile(const std::filesystem::path& storeFile, std::unique_ptr<PreferenceJournal>& journal,
                               std::string& failure);
    // A log in memory only, for a store that cannot have one on the disk.
    static std::unique_ptr<PreferenceJournal> inMemory();

    ~PreferenceJournal();
    PreferenceJournal(const PreferenceJournal&) = delete;
    PreferenceJournal& operator=(const PreferenceJournal&) = delete;

    bool onDisk() const { return descriptor >= 0; }

    // Where the SQLite file stands: the last record it took, and the number drawn by the launch
    // that logged the records after it. Sequence numbers can come round again after a power
    // cut (the file goes back to its last sync); the launch number tells such records apart.
    struct Position {
        std::uint64_t sequence = 0;
        std::uint64_t launch = 0;
    };
    // Before the first append: the records of every whole group after `applied`, in order, as
    // a killed game left them; a torn or half-written tail is left out. Without a position (the
    // file beside the log is gone or was rebuilt), every whole group of the log's newest round.
    // `where`, when given, receives the bytes those records fill (from where the scan stopped,
    // and empty, when there are none).
    struct Span;
    std::vector<PreferenceRecord> recover(std::optional<Position> applied, Span* where = nullptr) const;
    // Writing starts again at the front, numbering after `applied` for the launch `launch`.
    void restart(std::uint64_t applied, std::uint64_t launch);
    // Writing goes on after the recovered records, which stay pending, in their launch's
    // numbering: for a file that could not take them, so that they and what follows reach it
    // later, or the next launch.
    void resume(Span recovered, std::uint64_t lastSequence, std::uint64_t launch);

    // The writer's side, on one thread. An appended record joins the next span only once
    // published; false when the log has no room (see reclaim and grow).
    bool append(const PreferenceRecord& record);
    void publish();
    void discardUnpublished();
    // Back to the front when every published record has been taken and nothing waits to be
    // published; cheap, so the writer tries it before each append.
    void reclaim();
    bool halfFull() const { return writeOffset > capacity / 2; }
    // Room for `record` after what is written. The caller makes sure no view of a span is alive.
    bool grow(const PreferenceRecord& record);

    // The drain's side, one drain at a time: the published records not yet taken.
    struct Span {
        std::size_t begin = 0;
        std::size_t end = 0;
        bool empty() const { return begin == end; }
    };
    Span pending() const;
    void forEach(Span span, const std::function<void(const PreferenceRecord&)>& visit) const;
    void taken(Span span);

private:
    PreferenceJournal(int descriptor, char* bytes, std::size_t capacity);
    static std::size_t encodedSize(const PreferenceRecord& record);
    // The record at `offset`, when one is there whole and unspoilt.
    bool decode(std::size_t offset, std::size_t limit, PreferenceRecord& record, std::size_t& size) const;

    int descriptor;
    char* bytes;
    std::size_t capacity;
    // The writer's own.
    std::size_t writeOffset = 0;
    std::uint64_t nextSequence = 1;
    std::uint64_t sequenceAtPublish = 1;
    std::uint64_t launch = 0;
    // Shared with the drain.
    mutable std::mutex positions;
    std::size_t published = 0;
    std::size_t takenUpTo = 0;
};

}  // namespace engine
