// The preference store: the values in memory, every write also appended to the mapped log
// beside the SQLite file (PreferenceJournal), which is in the page cache as soon as the call
// returns and so survives a killed or crashed game. A thread of the store's own moves the
// log's records into the SQLite file in one transaction and syncs it, at most once per
// syncInterval while writes come; flush() does the same at once. Opening takes the records a
// killed game left in the log into the file first.
//
// What a power cut or an operating-system crash leaves: the SQLite file as of the last sync
// (it is never damaged: SQLite's log drops a torn tail by its checksum), plus those later
// records of the log that reached the disk whole and in order.
#include "engine/store/PreferenceStore.hpp"

#include "engine/core/Log.hpp"
#include "engine/store/PreferenceFile.hpp"
#include "engine/store/ProfileDirectory.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>

namespace engine {
namespace {

using Type = PreferenceRecord::Type;
using Op = PreferenceRecord::Op;

const char* typeName(Type type) {
    switch (type) {
        case Type::Int: return "int";
        case Type::Float: return "float";
        case Type::Text: return "string";
        case Type::None: break;
    }
    return "value of unknown type";
}

std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// Moves the store and the files beside it out of the way, keeping them for a look later.
// Returns where the main file went.
std::filesystem::path setAside(const std::filesystem::path& file) {
    const std::string base = file.string() + ".corrupt-" + utcStamp();
    std::string target = base;
    for (int n = 1; std::filesystem::exists(target); ++n) target = base + "-" + std::to_string(n);
    std::error_code error;
    std::filesystem::rename(file, target, error);
    if (error) return {};
    for (const std::string_view side : {std::string_view("-wal"), std::string_view("-shm"), PreferenceJournal::suffix}) {
        const std::filesystem::path sideFile = file.string() + std::string(side);
        std::error_code ignored;
        if (std::filesystem::exists(sideFile, ignored)) std::filesystem::rename(sideFile, target + std::string(side), ignored);
    }
    return target;
}

// SQLite gives its side files the mode of the main file when it makes them, so a launch that
// found the file read-only leaves a read-only -wal behind, and every later launch fails on it
// even once the file is writable again. The store's own files are the owner's to read and
// write; a mode that says otherwise is put right.
void repairSideFileModes(const std::filesystem::path& file) {
    using std::filesystem::perms;
    for (const std::string_view side : {std::string_view("-wal"), std::string_view("-shm"), PreferenceJournal::suffix}) {
        const std::filesystem::path sideFile = file.string() + std::string(side);
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::symlink_status(sideFile, error);
        if (error || !std::filesystem::is_regular_file(status)) continue;
        const perms wanted = perms::owner_read | perms::owner_write;
        if ((status.permissions() & wanted) == wanted) continue;
        std::filesystem::permissions(sideFile, wanted, std::filesystem::perm_options::add, error);
        // Quiet: each retry of a read-only file meets a side file made read-only again; the line
        // that writing fails says what matters.
        if (error) Log::debug("preference store: cannot make " + sideFile.string() + " writable: " + error.message());
        else Log::debug("preference store: made " + sideFile.string() + " writable again");
    }
}

bool valueEquals(const PreferenceRecord& record, Type type, std::int32_t intValue, float floatValue,
                 std::string_view text) {
    if (record.type != type) return false;
    switch (type) {
        case Type::Int: return record.intValue == intValue;
        // Bit for bit: 0 and -0 are two values to keep.
        case Type::Float: return std::memcmp(&floatValue, &record.floatValue, sizeof(float)) == 0;
        case Type::Text: return record.text == text;
        case Type::None: break;
    }
    return false;
}

}  // namespace

// The SQLite file, the log and the thread that syncs them; on the heap, so the thread's view
// of them survives a move of the store.
class PreferenceStore::Durable {
public:
    // `background`: a file on the disk, synced by the thread. With a log only in memory every
    // publish commits to the file at once.
    // `failing`: the file could not take what the log holds when the store opened; the first
    // sync tries again.
    Durable(PreferenceFile file, std::unique_ptr<PreferenceJournal> journal, bool background, bool failing)
        : file(std::move(file)), journal(std::move(journal)) {
        if (failing) {
            noteFailure("cannot write to the file: " + this->file.lastError());
            dirty.store(true);
            dirtySince = std::chrono::steady_clock::now();
        }
        if (background) thread = std::thread([this] { loop(); });
    }
    ~Durable() {
        if (thread.joinable()) {
            {
                const std::lock_guard lock(mutex);
                stopping = true;
            }
            wake.notify_one();
            thread.join();
        }
        const std::lock_guard lock(fileUse);
        // The log stays, its blocks taken: a launch that meets a full disk still has room to
        // keep its writes safe, and the file's position tells that these records are in it.
        syncLocked();
        file.close();
    }
    Durable(const Durable&) = delete;
    Durable& operator=(const Durable&) = delete;

    bool append(const PreferenceRecord& record) {
        journal->reclaim();
        if (journal->append(record)) {
            // A stream of writes faster than the syncs is taken into the file early, by the
            // thread, so that the writer never waits for a full log.
            if (thread.joinable() && journal->halfFull() && !drainAsked.exchange(true)) {
                const std::lock_guard lock(mutex);
                wake.notify_one();
            }
            return true;
        }
        const std::lock_guard lock(fileUse);
        drainLocked();
        journal->reclaim();
        if (journal->append(record) || (journal->grow(record) && journal->append(record))) return true;
        Log::error("preference store: no room to log a write of \"" + std::string(record.key) + "\"");
        return false;
    }

    bool publish() {
        journal->publish();
        bool committed = true;
        if (!journal->onDisk()) {
            const std::lock_guard lock(fileUse);
            committed = drainLocked();
        }
        if (!thread.joinable()) return committed;
        if (!dirty.exchange(true)) {
            const std::lock_guard lock(mutex);
            dirtySince = std::chrono::steady_clock::now();
            wake.notify_one();
        }
        return committed;
    }

    void discard() { journal->discardUnpublished(); }

    bool flush() {
        const std::lock_guard lock(fileUse);
        dirty.store(false);
        const bool synced = syncLocked();
        noteSync(synced);
        return synced;
    }

    std::uint64_t syncs() const { return syncCount.load(); }

    // Since when the file has refused every write (zero: it takes them).
    std::chrono::steady_clock::time_point failingSince() const {
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(failingFrom.load()));
    }

private:
    void loop() {
        std::unique_lock lock(mutex);
        while (true) {
            wake.wait(lock, [this] { return stopping || dirty.load() || drainAsked.load(); });
            if (stopping) return;
            // The first write since the last sync waits the whole interval, so syncs come at
            // least an interval apart; the writes that come meanwhile join it.
            const auto due = dirtySince + syncInterval;
            if (!drainAsked.load()) wake.wait_until(lock, due, [this] { return stopping || drainAsked.load(); });
            if (stopping) return;
            const bool syncDue = dirty.load() && std::chrono::steady_clock::now() >= due;
            lock.unlock();
            {
                const std::lock_guard use(fileUse);
                drainAsked.store(false);
                if (syncDue) {
                    // Cleared first: a write published during the sync asks for the next one.
                    dirty.store(false);
                    noteSync(syncLocked());
                } else {
                    drainLocked();
                }
            }
            lock.lock();
        }
    }

    // A sync that failed is tried again an interval later.
    void noteSync(bool synced) {
        if (synced || dirty.exchange(true)) return;
        const std::lock_guard lock(mutex);
        dirtySince = std::chrono::steady_clock::now();
    }

    // Takes every published record into the file as one transaction: committed, so safe
    // against a crash, though not yet synced.
    bool drainLocked() {
        const PreferenceJournal::Span span = journal->pending();
        if (span.empty()) return true;
        reopenIfAsked();
        struct Progress {
            bool applied;
            std::uint64_t last;
        } progress{file.begin(), 0};
        // Two pointers: small enough for std::function to hold without an allocation.
        journal->forEach(span, [this, &progress](const PreferenceRecord& record) {
            if (progress.applied) progress.applied = file.apply(record);
            progress.last = record.sequence;
        });
        bool applied = progress.applied;
        if (applied) applied = file.commit(journal->onDisk() ? std::optional(progress.last) : std::nullopt);
        if (!applied) {
            noteFailure("cannot write to the file: " + file.lastError());
            file.rollback();
            return false;
        }
        journal->taken(span);
        unsynced = true;
        noteSuccess();
        return true;
    }

    // One line when writing stops working and one when it works again, however many retries
    // come between. The next try opens the file anew: a connection that met a read-only file
    // or a full disk does not recover by itself.
    void noteFailure(const std::string& what) {
        reopenBeforeNextTry = true;
        ++failuresInStreak;
        if (failingFrom.load() != 0) return;
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        failingFrom.store(now == 0 ? 1 : now);
        Log::error("preference store: " + what + "; the values are kept and written later");
    }

    void noteSuccess() {
        if (failingFrom.load() == 0) return;
        failingFrom.store(0);
        Log::info("preference store: writing works again after " + std::to_string(failuresInStreak) +
                  " failed attempts");
        failuresInStreak = 0;
    }

    void reopenIfAsked() {
        if (!reopenBeforeNextTry) return;
        repairSideFileModes(file.where());
        std::string failure;
        if (file.reopen(failure) == PreferenceFile::OpenResult::Opened) reopenBeforeNextTry = false;
    }

    // The log is synced before its pages are copied and the main file after, so everything
    // published before the call is on the disk when it succeeds.
    bool syncLocked() {
        const bool drained = drainLocked();
        if (!unsynced) return drained;
        bool complete = true;
        if (!file.checkpoint(complete)) {
            noteFailure("cannot sync to the disk: " + file.lastError());
            return false;
        }
        unsynced = !complete;
        ++syncCount;
        if (drained) noteSuccess();
        return drained;
    }

    PreferenceFile file;
    std::unique_ptr<PreferenceJournal> journal;
    // One user of the file at a time: the thread, a flush, or a writer whose log is full.
    std::mutex fileUse;
    bool unsynced = false;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::chrono::steady_clock::time_point dirtySince{};
    std::atomic<bool> dirty{false};
    std::atomic<bool> drainAsked{false};
    std::atomic<std::uint64_t> syncCount{0};
    std::atomic<std::chrono::steady_clock::rep> failingFrom{0};
    std::uint64_t failuresInStreak = 0;
    bool reopenBeforeNextTry = false;
    // Started last, once every member it uses is built.
    std::thread thread;
};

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
    PreferenceFile file;
    std::string failure;
    bool fileOpen = false;
    // Where the log's records start to be new: none when the file is new, or was rebuilt from
    // a damaged one whose position could not be read.
    std::optional<PreferenceJournal::Position> knownPosition;
    // Values read some other way than from an open file: what could be saved of a damaged
    // file (copied into the new one), or a file that cannot be opened for writing now.
    PreferenceFile::Salvage carried;
    if (!path.empty()) {
        std::error_code missing;
        const bool existed = std::filesystem::exists(std::filesystem::symlink_status(path, missing));
        repairSideFileModes(path);
        PreferenceFile::OpenResult result = file.open(path.string(), failure);
        if (result == PreferenceFile::OpenResult::Damaged) {
            PreferenceFile::Salvage salvaged = PreferenceFile::salvage(path.string(), false);
            const std::filesystem::path aside = setAside(path);
            if (!aside.empty()) {
                Log::error("preference store " + path.string() + " is damaged (" + failure + "); kept as " +
                           aside.string() + ", a new store holds the " + std::to_string(salvaged.rows.size()) +
                           " values that could still be read");
                carried = std::move(salvaged);
                knownPosition = carried.applied;
                result = file.open(path.string(), failure);
            }
        } else if (result == PreferenceFile::OpenResult::Opened && existed) {
            knownPosition = file.applied();
        } else if (result == PreferenceFile::OpenResult::Unavailable && existed) {
            carried = PreferenceFile::salvage(path.string(), true);
            knownPosition = carried.applied;
        }
        fileOpen = result == PreferenceFile::OpenResult::Opened;
        // A file that is there but gave nothing to read, or damaged and could not be moved: this
        // launch must not write over it from values it never saw.
        const bool unknown = existed && !carried.applied && carried.rows.empty();
        if (!fileOpen && (result == PreferenceFile::OpenResult::Damaged || unknown)) {
            Log::error("preference store " + path.string() + " cannot be opened (" + failure +
                       "); values are kept in memory for this launch only");
            path.clear();
        } else if (!fileOpen) {
            Log::error("preference store " + path.string() + " cannot be written (" + failure +
                       "); its values are kept in its log and it is tried again");
        }
    }

    std::unique_ptr<PreferenceJournal> journal;
#if defined(__EMSCRIPTEN__)
    // In the browser the files are memory that the page carries to IndexedDB itself, so a mapped
    // log outlives nothing, and the build has no threads: each write commits to the file at once
    // and no thread syncs it.
    constexpr bool mappedLog = false;
#else
    constexpr bool mappedLog = true;
#endif
    if (!path.empty() && mappedLog) {
        switch (PreferenceJournal::openFile(path, journal, failure)) {
            case PreferenceJournal::OpenResult::Opened: break;
            case PreferenceJournal::OpenResult::Busy:
                Log::warning("preference store " + path.string() +
                             " is in use by another launch; each write commits on its own");
                break;
            case PreferenceJournal::OpenResult::Failed:
                Log::error("preference store: no log beside " + path.string() + " (" + failure +
                           "); each write commits on its own");
                break;
        }
    }
    if (!fileOpen && !journal) {
        if (!path.empty())
            Log::error("preference store " + path.string() + ": values are kept in memory for this launch only");
        path.clear();
    }
    // Memory always opens; the game plays on with nothing kept.
    if (path.empty()) {
        fileOpen = file.open(":memory:", failure) == PreferenceFile::OpenResult::Opened;
        if (!fileOpen) Log::error("preference store: even a memory store failed (" + failure + ")");
    }
    if (!journal) journal = PreferenceJournal::inMemory();
    if (!journal) {
        Log::error("preference store: no memory for its log; values are not kept");
        return;
    }

    // The readable rows go into the file as they were, beyond the range of their type too; the
    // values in memory are read back from it, so they are the same whichever way they came.
    if (fileOpen && !carried.rows.empty()) {
        bool copied = file.begin();
        for (const PreferenceFile::Salvage::Row& row : carried.rows)
            if (copied) copied = file.restore(row);
        if (!copied || !file.commit(std::nullopt)) {
            file.rollback();
            Log::error("preference store: cannot copy the readable values into the new file: " + file.lastError());
        }
    }
    if (fileOpen) {
        file.forEachRow([this](const PreferenceRecord& row) { change(row); });
    } else {
        for (const PreferenceFile::Salvage::Row& row : carried.rows) change(readBack(row));
    }

    const PreferenceJournal::Position base = knownPosition.value_or(PreferenceJournal::Position{});
    std::uint64_t sequence = base.sequence;
    bool failing = !fileOpen;
    if (journal->onDisk()) {
        // What a killed game logged but never took into the file (or all the log holds, when
        // the file is new).
        PreferenceJournal::Span where;
        const std::vector<PreferenceRecord> left = journal->recover(knownPosition, &where);
        if (!knownPosition && !left.empty())
            Log::warning("preference store: took " + std::to_string(left.size()) + " logged writes into the new file " +
                         path.string());
        for (const PreferenceRecord& record : left) change(record);
        // The records of this launch carry a number of its own, stored in the file with the
        // position before any of them is logged.
        std::random_device draw;
        std::uint64_t launch = 0;
        const std::uint64_t earlier = left.empty() ? base.launch : left.front().launch;
        while (launch == 0 || launch == base.launch || launch == earlier)
            launch = static_cast<std::uint64_t>(draw()) << 32 | draw();
        file.setLaunch(launch);
        bool taken = fileOpen && file.begin();
        for (const PreferenceRecord& record : left)
            if (taken) taken = file.apply(record);
        const std::uint64_t last = left.empty() ? sequence : left.back().sequence;
        if (taken && file.commit(last)) {
            sequence = last;
            journal->restart(sequence, launch);
        } else {
            file.rollback();
            failing = true;
            // The file cannot say yet that the log moved on: writing goes on after what the log
            // holds, in the numbering the file knows, and all of it is taken once the file can be.
            if (knownPosition || !left.empty()) {
                const std::uint64_t continued = left.empty() ? base.launch : left.front().launch;
                file.setLaunch(continued);
                journal->resume(where, last, continued);
            } else {
                journal->restart(sequence, launch);
            }
        }
    } else {
        journal->restart(sequence, 0);
    }
    durable = std::make_unique<Durable>(std::move(file), std::move(journal), !path.empty() && mappedLog, failing);
}

PreferenceRecord PreferenceStore::readBack(const PreferenceFile::Salvage::Row& row) {
    PreferenceRecord record;
    record.key = row.key;
    record.type = row.type;
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    record.intValue = static_cast<std::int32_t>(std::clamp(row.intValue, lowest, highest));
    record.inexact = row.type == Type::Int && record.intValue != row.intValue;
    record.floatValue = static_cast<float>(row.floatValue);
    record.text = row.text;
    return record;
}

const PreferenceStore::Value* PreferenceStore::find(std::string_view key) const {
    const auto found = values.find(key);
    return found == values.end() ? nullptr : &found->second;
}

void PreferenceStore::logUnreadable(std::string_view key, Type storedType, std::string_view wanted) const {
    if (!warned.emplace(key).second) return;
    Log::warning("preference \"" + std::string(key) + "\" holds a " + typeName(storedType) + " that is no " +
                 std::string(wanted) + "; using the default, and the value is kept aside when it is replaced");
}

bool PreferenceStore::hasKey(std::string_view key) const { return find(key) != nullptr; }

std::vector<PreferenceStore::Entry> PreferenceStore::entries() const {
    std::vector<Entry> result;
    for (const auto& [key, value] : values) {
        Entry entry;
        entry.key = key;
        switch (value.type) {
            case Type::Int: entry.intValue = value.intValue; break;
            case Type::Float:
                entry.type = Entry::Type::Float;
                entry.floatValue = value.floatValue;
                break;
            case Type::Text:
                entry.type = Entry::Type::Text;
                entry.text = value.text;
                break;
            case Type::None: continue;
        }
        result.push_back(std::move(entry));
    }
    return result;
}

std::int32_t PreferenceStore::getInt(std::string_view key, std::int32_t defaultValue) const {
    const Value* value = find(key);
    if (value == nullptr) return defaultValue;
    if (value->type == Type::Int) return value->intValue;
    double number = 0.0;
    bool readable = false;
    if (value->type == Type::Float) {
        number = value->floatValue;
        readable = true;
    } else if (value->type == Type::Text) {
        const char* end = value->text.data() + value->text.size();
        std::int32_t whole = 0;
        const auto [stop, error] = std::from_chars(value->text.data(), end, whole);
        if (error == std::errc() && stop == end && !value->text.empty()) return whole;
        const auto [stopAt, fault] = std::from_chars(value->text.data(), end, number);
        readable = fault == std::errc() && stopAt == end && !value->text.empty();
    }
    if (readable && std::trunc(number) == number && number >= std::numeric_limits<std::int32_t>::min() &&
        number <= std::numeric_limits<std::int32_t>::max())
        return static_cast<std::int32_t>(number);
    logUnreadable(key, value->type, "int");
    return defaultValue;
}

float PreferenceStore::getFloat(std::string_view key, float defaultValue) const {
    const Value* value = find(key);
    if (value == nullptr) return defaultValue;
    if (value->type == Type::Float) return value->floatValue;
    if (value->type == Type::Int) return static_cast<float>(value->intValue);
    if (value->type == Type::Text && !value->text.empty()) {
        const char* end = value->text.data() + value->text.size();
        float number = 0.0f;
        const auto [stop, error] = std::from_chars(value->text.data(), end, number);
        if (error == std::errc() && stop == end && std::isfinite(number)) return number;
    }
    logUnreadable(key, value->type, "float");
    return defaultValue;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
    const Value* value = find(key);
    if (value == nullptr) return std::string(defaultValue);
    if (value->type == Type::Text) return value->text;
    if (value->type == Type::Int) return std::to_string(value->intValue);
    if (value->type == Type::Float) {
        char text[32];
        const auto [end, error] = std::to_chars(text, text + sizeof text, value->floatValue);
        if (error == std::errc()) return std::string(text, end);
    }
    logUnreadable(key, value->type, "string");
    return std::string(defaultValue);
}

bool PreferenceStore::unchanged(const PreferenceRecord& record, const Value* value) {
    if (record.op == Op::Delete) return value == nullptr;
    if (record.op != Op::Set || value == nullptr) return false;
    return valueEquals(record, value->type, value->intValue, value->floatValue, value->text);
}

void PreferenceStore::change(const PreferenceRecord& record) {
    const bool keepUndo = batchDepth > 0;
    switch (record.op) {
        case Op::Set: {
            auto at = values.find(record.key);
            if (at == values.end()) {
                at = values.emplace(std::string(record.key), Value{}).first;
                if (keepUndo) undo.push_back({Undo::Kind::Erase, at, {}, {}});
            } else if (keepUndo) {
                undo.push_back({Undo::Kind::Restore, at, at->second, {}});
            }
            Value& value = at->second;
            value.type = record.type;
            value.intValue = record.intValue;
            value.floatValue = record.floatValue;
            value.text.assign(record.text);
            value.inexact = record.inexact;
            return;
        }
        case Op::Delete: {
            const auto at = values.find(record.key);
            if (at == values.end()) return;
            Values::node_type removed = values.extract(at);
            if (keepUndo) undo.push_back({Undo::Kind::Reinsert, values.end(), {}, std::move(removed)});
            return;
        }
        case Op::DeleteAll:
            if (keepUndo && !beforeDeleteAll) {
                beforeDeleteAll.emplace();
                beforeDeleteAll->swap(values);
                undo.push_back({Undo::Kind::RestoreAll, values.end(), {}, {}});
            } else {
                values.clear();
            }
            return;
        case Op::KeepAside:
        case Op::EndOfGroup: return;
    }
}

void PreferenceStore::rollBack() {
    for (auto step = undo.rbegin(); step != undo.rend(); ++step) {
        switch (step->kind) {
            case Undo::Kind::Restore: step->at->second = std::move(step->before); break;
            case Undo::Kind::Erase: values.erase(step->at); break;
            case Undo::Kind::Reinsert: values.insert(std::move(step->removed)); break;
            // What changed after the deletion goes with the map that is dropped here.
            case Undo::Kind::RestoreAll: values.swap(*beforeDeleteAll); break;
        }
    }
    undo.clear();
    beforeDeleteAll.reset();
    durable->discard();
}

bool PreferenceStore::write(const PreferenceRecord& record) {
    if (!durable) return false;
    // A write of what is stored already has nothing to keep: the distance missions report
    // their progress every frame, though it moves only every few.
    const Value* before = record.op == Op::DeleteAll ? nullptr : find(record.key);
    if (unchanged(record, before)) return true;
    if (record.op == Op::Set) {
        if (before != nullptr && (before->type != record.type || before->inexact)) {
            PreferenceRecord aside;
            aside.op = Op::KeepAside;
            aside.key = record.key;
            aside.endsGroup = false;
            if (!durable->append(aside)) return false;
        }
    }
    PreferenceRecord logged = record;
    logged.endsGroup = batchDepth == 0;
    if (!durable->append(logged)) {
        if (batchDepth == 0) durable->discard();
        return false;
    }
    change(record);
    if (batchDepth > 0) {
        batchWrote = true;
        return true;
    }
    return durable->publish();
}

bool PreferenceStore::setInt(std::string_view key, std::int32_t value) {
    PreferenceRecord record;
    record.type = Type::Int;
    record.key = key;
    record.intValue = value;
    return write(record);
}

bool PreferenceStore::setFloat(std::string_view key, float value) {
    PreferenceRecord record;
    record.type = Type::Float;
    record.key = key;
    record.floatValue = value;
    return write(record);
}

bool PreferenceStore::setString(std::string_view key, std::string_view value) {
    PreferenceRecord record;
    record.type = Type::Text;
    record.key = key;
    record.text = value;
    return write(record);
}

bool PreferenceStore::deleteKey(std::string_view key) {
    PreferenceRecord record;
    record.op = Op::Delete;
    record.key = key;
    return write(record);
}

bool PreferenceStore::deleteAll() {
    PreferenceRecord record;
    record.op = Op::DeleteAll;
    return write(record);
}

bool PreferenceStore::batch(const std::function<void()>& writes) {
    if (!durable) return false;
    if (batchDepth > 0) {
        writes();
        return true;
    }
    // Should the writes throw, their changes are taken back on the way out and nothing of them
    // is published, so later writes are not swallowed by a group that never ends.
    struct Open {
        PreferenceStore& store;
        bool closed = false;
        explicit Open(PreferenceStore& store) : store(store) {
            ++store.batchDepth;
            store.batchWrote = false;
        }
        ~Open() {
            --store.batchDepth;
            if (!closed) store.rollBack();
        }
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;
    } open(*this);
    writes();
    if (batchWrote) {
        PreferenceRecord end;
        end.op = Op::EndOfGroup;
        if (!durable->append(end)) return false;
    }
    open.closed = true;
    undo.clear();
    beforeDeleteAll.reset();
    return !batchWrote || durable->publish();
}

bool PreferenceStore::flush() { return !durable || durable->flush(); }

std::uint64_t PreferenceStore::syncCount() const { return durable ? durable->syncs() : 0; }

std::chrono::steady_clock::duration PreferenceStore::failingFor() const {
    const auto now = std::chrono::steady_clock::now();
    if (!durable || path.empty()) return now - openedAt;
    const auto since = durable->failingSince();
    return since.time_since_epoch().count() == 0 ? std::chrono::steady_clock::duration::zero() : now - since;
}

}  // namespace engine
