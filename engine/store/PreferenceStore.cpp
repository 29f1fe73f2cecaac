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

#include <atomic>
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

}  // namespace

// The SQLite file, the log and the thread that syncs them; on the heap, so the thread's view
// of them survives a move of the store.
class PreferenceStore::Durable {
public:
    // `background`: a file on the disk, synced by the thread. With a log only in memory every
    // publish commits to the file at once.
    Durable(PreferenceFile file, std::unique_ptr<PreferenceJournal> journal, bool background)
        : file(std::move(file)), journal(std::move(journal)) {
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
        // Once the file holds and has synced every record, the log has nothing left to give.
        if (syncLocked() && journal->onDisk() && journal->pending().empty()) journal->removeFile();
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
            Log::error("preference store: cannot write to the file: " + file.lastError() +
                       "; the values are kept and written later");
            file.rollback();
            return false;
        }
        journal->taken(span);
        unsynced = true;
        return true;
    }

    // The log is synced before its pages are copied and the main file after, so everything
    // published before the call is on the disk when it succeeds.
    bool syncLocked() {
        const bool drained = drainLocked();
        if (!unsynced) return drained;
        bool complete = true;
        if (!file.checkpoint(complete)) {
            Log::error("preference store: cannot sync to the disk: " + file.lastError());
            return false;
        }
        unsynced = !complete;
        ++syncCount;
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
    if (!path.empty()) {
        PreferenceFile::OpenResult result = file.open(path.string(), failure);
        if (result == PreferenceFile::OpenResult::Damaged) {
            const std::filesystem::path aside = setAside(path);
            if (!aside.empty()) {
                Log::error("preference store " + path.string() + " is unreadable (" + failure + "); kept as " +
                           aside.string() + ", starting a fresh store");
                result = file.open(path.string(), failure);
            }
        }
        if (result != PreferenceFile::OpenResult::Opened) {
            Log::error("preference store " + path.string() + " cannot be opened (" + failure +
                       "); values are kept in memory for this launch only");
            path.clear();
        }
    }
    // Memory always opens; the game plays on with nothing kept.
    if (path.empty() && file.open(":memory:", failure) != PreferenceFile::OpenResult::Opened)
        Log::error("preference store: even a memory store failed (" + failure + ")");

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
    if (!journal) journal = PreferenceJournal::inMemory();
    if (!journal) {
        Log::error("preference store: no memory for its log; values are not kept");
        return;
    }

    file.forEachRow([this](const PreferenceRecord& row) { change(row); });
    const PreferenceJournal::Position applied = file.applied();
    std::uint64_t sequence = applied.sequence;
    if (journal->onDisk()) {
        // What a killed game logged but never took into the file.
        const std::vector<PreferenceRecord> left = journal->recover(applied);
        // The records of this launch carry a number of its own, stored in the file with the
        // position before any of them is logged.
        std::random_device draw;
        std::uint64_t launch = 0;
        while (launch == 0 || launch == applied.launch) launch = static_cast<std::uint64_t>(draw()) << 32 | draw();
        file.setLaunch(launch);
        bool taken = file.begin();
        for (const PreferenceRecord& record : left)
            if (taken) taken = file.apply(record);
        const std::uint64_t last = left.empty() ? sequence : left.back().sequence;
        if (taken && file.commit(last)) {
            for (const PreferenceRecord& record : left) change(record);
            sequence = last;
            journal->restart(sequence, launch);
        } else {
            Log::error("preference store: cannot take the logged writes into " + path.string() + ": " +
                       file.lastError() + "; each write commits on its own");
            file.rollback();
            journal = PreferenceJournal::inMemory();
            if (!journal) return;
        }
    }
    if (!journal->onDisk()) journal->restart(sequence, 0);
    durable = std::make_unique<Durable>(std::move(file), std::move(journal), !path.empty() && mappedLog);
}

const PreferenceStore::Value* PreferenceStore::find(std::string_view key) const {
    const auto found = values.find(key);
    return found == values.end() ? nullptr : &found->second;
}

void PreferenceStore::logTypeMismatch(std::string_view key, Type storedType, std::string_view wanted) const {
    Log::debug("preference \"" + std::string(key) + "\" holds a " + typeName(storedType) + ", not a " +
               std::string(wanted) + "; using the default");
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
    if (value->type != Type::Int) {
        logTypeMismatch(key, value->type, "int");
        return defaultValue;
    }
    return value->intValue;
}

float PreferenceStore::getFloat(std::string_view key, float defaultValue) const {
    const Value* value = find(key);
    if (value == nullptr) return defaultValue;
    if (value->type != Type::Float) {
        logTypeMismatch(key, value->type, "float");
        return defaultValue;
    }
    return value->floatValue;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
    const Value* value = find(key);
    if (value == nullptr) return std::string(defaultValue);
    if (value->type != Type::Text) {
        logTypeMismatch(key, value->type, "string");
        return std::string(defaultValue);
    }
    return value->text;
}

bool PreferenceStore::unchanged(const PreferenceRecord& record) const {
    const Value* value = find(record.key);
    if (record.op == Op::Delete) return value == nullptr;
    if (record.op != Op::Set || value == nullptr || value->type != record.type) return false;
    switch (record.type) {
        case Type::Int: return value->intValue == record.intValue;
        // Bit for bit: 0 and -0 are two values to keep.
        case Type::Float: return std::memcmp(&value->floatValue, &record.floatValue, sizeof(float)) == 0;
        case Type::Text: return value->text == record.text;
        case Type::None: break;
    }
    return false;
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
    if (unchanged(record)) return true;
    PreferenceRecord logged = record;
    logged.endsGroup = batchDepth == 0;
    if (!durable->append(logged)) return false;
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

}  // namespace engine
