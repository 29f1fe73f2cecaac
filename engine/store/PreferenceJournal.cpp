// The log's records follow one another from the front of the mapping: a checksum, the record's
// length, its sequence number, the launch that wrote it, what it does and its key and value. A record is whole when its
// checksum holds; numbers run on without a gap, so a record left over from an older round of
// the log, or from before the SQLite file took it, is told apart from a new one. Written by
// hand: no library logs small records into a shared mapping without a system call per write.
#include "engine/store/PreferenceJournal.hpp"

#include <zlib.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// Bytes 0-3 hold the checksum, 4-7 the record's length, 8-15 the sequence, 16-23 the launch, 24
// the op, 25 the type, 26 the group flag, 27 a zero and 28-31 the key's length. append() and
// decode() both spell out these offsets, so they must change together.
constexpr std::size_t headerSize = 32;
constexpr std::size_t firstCapacity = 1 << 20;

// Copied with memcpy because records are packed without padding: after one of 41 bytes the next
// header starts at an odd address, where a direct load or store would be undefined. Numbers are in
// the machine's own byte order.
template <typename T>
void put(char* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

template <typename T>
T take(const char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::uint32_t checksum(const char* from, std::size_t size) {
    return static_cast<std::uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(from), static_cast<uInt>(size)));
}

// Only Set carries a value; decode() rejects any other op that has bytes after its key.
std::size_t valueSize(const PreferenceRecord& record) {
    if (record.op != PreferenceRecord::Op::Set) return 0;
    return record.type == PreferenceRecord::Type::Text ? record.text.size() : 4;
}

}  // namespace

PreferenceJournal::OpenResult PreferenceJournal::openFile(const std::filesystem::path& storeFile,
                                                          std::unique_ptr<PreferenceJournal>& journal,
                                                          std::string& failure) {
    std::filesystem::path file = storeFile;
    file += suffix;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        failure = std::strerror(errno);
        return OpenResult::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        failure = busy ? "held by another launch" : std::strerror(errno);
        ::close(fd);
        return busy ? OpenResult::Busy : OpenResult::Failed;
    }
    const off_t size = lseek(fd, 0, SEEK_END);
    std::size_t capacity = size > 0 ? static_cast<std::size_t>(size) : 0;
    if (capacity < firstCapacity) capacity = firstCapacity;
    // The blocks are taken now: a write into a page of a mapping the disk has no room for
    // would kill the game with SIGBUS, where a full disk found here only costs the log.
    if (const int error = posix_fallocate(fd, 0, static_cast<off_t>(capacity)); error != 0) {
        failure = std::strerror(error);
        ::close(fd);
        return OpenResult::Failed;
    }
    void* mapped = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        failure = std::strerror(errno);
        ::close(fd);
        return OpenResult::Failed;
    }
    journal.reset(new PreferenceJournal(fd, static_cast<char*>(mapped), capacity));
    return OpenResult::Opened;
}

std::unique_ptr<PreferenceJournal> PreferenceJournal::inMemory() {
    void* mapped = mmap(nullptr, firstCapacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    return std::unique_ptr<PreferenceJournal>(new PreferenceJournal(-1, static_cast<char*>(mapped), firstCapacity));
}

PreferenceJournal::PreferenceJournal(int descriptor, char* bytes, std::size_t capacity)
    : descriptor(descriptor), bytes(bytes), capacity(capacity) {}

// Closing the descriptor also gives up the flock, so another launch can take the log from here on.
// Views into the mapping are dead after this.
PreferenceJournal::~PreferenceJournal() {
    munmap(bytes, capacity);
    if (descriptor >= 0) ::close(descriptor);
}

// An Int under the key "coins" takes 32 + 5 + 4 = 41 bytes.
std::size_t PreferenceJournal::encodedSize(const PreferenceRecord& record) {
    return headerSize + record.key.size() + valueSize(record);
}

bool PreferenceJournal::decode(std::size_t offset, std::size_t limit, PreferenceRecord& record,
                               std::size_t& size) const {
    if (offset > limit || limit - offset < headerSize) return false;
    const char* at = bytes + offset;
    size = take<std::uint32_t>(at + 4);
    if (size < headerSize || size > limit - offset) return false;
    if (take<std::uint32_t>(at) != checksum(at + 4, size - 4)) return false;
    const auto op = static_cast<PreferenceRecord::Op>(take<std::uint8_t>(at + 24));
    const auto type = static_cast<PreferenceRecord::Type>(take<std::uint8_t>(at + 25));
    const std::uint32_t keySize = take<std::uint32_t>(at + 28);
    if (keySize > size - headerSize) return false;
    record = {};
    record.op = op;
    record.type = type;
    record.endsGroup = take<std::uint8_t>(at + 26) != 0;
    record.sequence = take<std::uint64_t>(at + 8);
    record.launch = take<std::uint64_t>(at + 16);
    record.key = std::string_view(at + headerSize, keySize);
    const char* value = at + headerSize + keySize;
    const std::size_t valueBytes = size - headerSize - keySize;
    switch (op) {
        case PreferenceRecord::Op::Set:
            switch (type) {
                case PreferenceRecord::Type::Int:
                    if (valueBytes != 4) return false;
                    record.intValue = take<std::int32_t>(value);
                    return true;
                case PreferenceRecord::Type::Float:
                    if (valueBytes != 4) return false;
                    record.floatValue = take<float>(value);
                    return true;
                case PreferenceRecord::Type::Text:
                    record.text = std::string_view(value, valueBytes);
                    return true;
                case PreferenceRecord::Type::None: return false;
            }
            return false;
        case PreferenceRecord::Op::Delete:
        case PreferenceRecord::Op::DeleteAll:
        case PreferenceRecord::Op::KeepAside:
        case PreferenceRecord::Op::EndOfGroup: return valueBytes == 0;
    }
    return false;
}

std::vector<PreferenceRecord> PreferenceJournal::recover(std::optional<Position> applied, Span* where) const {
    std::vector<PreferenceRecord> whole;
    std::vector<PreferenceRecord> group;
    bool started = false;
    std::size_t offset = 0;
    PreferenceRecord record;
    std::size_t size = 0;
    // With no file to say where it stood, the newest round of the log, which starts at the
    // front, is taken whole: replayed in order, the records end where the log ended.
    if (!applied) {
        if (!decode(0, capacity, record, size)) return whole;
        applied = Position{record.sequence - 1, record.launch};
    }
    std::uint64_t expected = applied->sequence + 1;
    std::size_t first = 0;
    std::size_t wholeEnd = 0;
    while (decode(offset, capacity, record, size)) {
        // What the SQLite file took already may still stand in front of the newer records.
        if (!started && record.sequence <= applied->sequence) {
            offset += size;
            first = wholeEnd = offset;
            continue;
        }
        if (record.sequence != expected || record.launch != applied->launch) break;
        offset += size;
        started = true;
        ++expected;
        group.push_back(record);
        if (record.endsGroup) {
            whole.insert(whole.end(), group.begin(), group.end());
            group.clear();
            wholeEnd = offset;
        }
    }
    if (where != nullptr) *where = Span{first, wholeEnd};
    return whole;
}

// The old bytes are not cleared; recover() tells them apart by sequence and launch. After
// `applied` 9 the next record gets number 10.
void PreferenceJournal::restart(std::uint64_t applied, std::uint64_t launchNumber) {
    const std::lock_guard lock(positions);
    writeOffset = published = takenUpTo = 0;
    nextSequence = sequenceAtPublish = applied + 1;
    launch = launchNumber;
}

void PreferenceJournal::resume(Span recovered, std::uint64_t lastSequence, std::uint64_t launchNumber) {
    const std::lock_guard lock(positions);
    takenUpTo = recovered.begin;
    writeOffset = published = recovered.end;
    nextSequence = sequenceAtPublish = lastSequence + 1;
    launch = launchNumber;
    // A torn group or older records behind would otherwise read as following on.
    std::memset(bytes + writeOffset, 0, capacity - writeOffset);
}

// On false nothing has been written and no number used, so the caller can make room and try the
// same record again. The subtraction cannot wrap, as writeOffset never exceeds capacity.
bool PreferenceJournal::append(const PreferenceRecord& record) {
    const std::size_t size = encodedSize(record);
    if (size > capacity - writeOffset) return false;
    char* at = bytes + writeOffset;
    put<std::uint32_t>(at + 4, static_cast<std::uint32_t>(size));
    put<std::uint64_t>(at + 8, nextSequence);
    put<std::uint64_t>(at + 16, launch);
    put<std::uint8_t>(at + 24, static_cast<std::uint8_t>(record.op));
    put<std::uint8_t>(at + 25, static_cast<std::uint8_t>(record.type));
    put<std::uint8_t>(at + 26, record.endsGroup ? 1 : 0);
    put<std::uint8_t>(at + 27, 0);
    put<std::uint32_t>(at + 28, static_cast<std::uint32_t>(record.key.size()));
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!record.key.empty()) std::memcpy(at + headerSize, record.key.data(), record.key.size());
    char* value = at + headerSize + record.key.size();
    if (record.op == PreferenceRecord::Op::Set) {
        switch (record.type) {
            case PreferenceRecord::Type::Int: put(value, record.intValue); break;
            case PreferenceRecord::Type::Float: put(value, record.floatValue); break;
            case PreferenceRecord::Type::Text:
                if (!record.text.empty()) std::memcpy(value, record.text.data(), record.text.size());
                break;
            case PreferenceRecord::Type::None: break;
        }
    }
    // Computed last, over everything from the length on, so a record cut off halfway does not
    // match its checksum.
    put<std::uint32_t>(at, checksum(at + 4, size - 4));
    writeOffset += size;
    ++nextSequence;
    return true;
}

// Offset and number are saved as a pair, the point discardUnpublished() goes back to. Taking the
// lock also makes the record bytes written before it visible to a drain that then reads
// `published`.
void PreferenceJournal::publish() {
    const std::lock_guard lock(positions);
    published = writeOffset;
    sequenceAtPublish = nextSequence;
}

void PreferenceJournal::discardUnpublished() {
    const std::lock_guard lock(positions);
    // Zeroed, so that no record of the dropped group is ever read as one with a reused number.
    std::memset(bytes + published, 0, writeOffset - published);
    writeOffset = published;
    nextSequence = sequenceAtPublish;
}

// Numbering runs on, only the offsets go back. While a drain is still reading, takenUpTo is behind
// `published`, so its records are not overwritten; an open batch keeps writeOffset ahead and
// blocks the rewind too.
void PreferenceJournal::reclaim() {
    const std::lock_guard lock(positions);
    if (published == 0 || takenUpTo != published || writeOffset != published) return;
    writeOffset = published = takenUpTo = 0;
}

// Doubles until the record fits: with 1,048,576 bytes of which 1,048,000 are written, a record of
// 2,000,000 finds too little room at 2,097,152 and gets 4,194,304.
bool PreferenceJournal::grow(const PreferenceRecord& record) {
    const std::size_t wanted = encodedSize(record);
    std::size_t larger = capacity * 2;
    while (larger - writeOffset < wanted) larger *= 2;
    // The file is extended before the mapping, since touching mapped pages beyond its end raises
    // SIGBUS. On failure the old mapping and capacity stay in use.
    if (descriptor >= 0 && posix_fallocate(descriptor, 0, static_cast<off_t>(larger)) != 0) return false;
    // The mapping may move, which kills every pointer and view into it, while offsets stay valid.
    // PreferenceStore holds fileUse here, so no drain is walking the log.
    void* moved = mremap(bytes, capacity, larger, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) return false;
    const std::lock_guard lock(positions);
    bytes = static_cast<char*>(moved);
    capacity = larger;
    return true;
}

PreferenceJournal::Span PreferenceJournal::pending() const {
    const std::lock_guard lock(positions);
    return {takenUpTo, published};
}

// Runs without the lock, so the writer can append meanwhile: it writes beyond the span, and
// reclaim() does not rewind before taken(). The views given to `visit` point into the log.
void PreferenceJournal::forEach(Span span, const std::function<void(const PreferenceRecord&)>& visit) const {
    PreferenceRecord record;
    std::size_t size = 0;
    for (std::size_t offset = span.begin; offset < span.end && decode(offset, span.end, record, size); offset += size)
        visit(record);
}

// Moves to the span's end, not to `published`, which may have advanced during the drain: after
// taking 0-120 with `published` now at 180, pending() gives 120-180. Called only once the commit
// succeeded, so a failed drain meets the same records again.
void PreferenceJournal::taken(Span span) {
    const std::lock_guard lock(positions);
    takenUpTo = span.end;
}

}  // namespace engine
