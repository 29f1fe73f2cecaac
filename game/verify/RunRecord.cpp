// The binary form: a magic and format number, the size of the body and the body deflated by
// zlib. The body holds varints (zigzag for signed values), texts as a length and bytes, floats
// by their bits; event steps are kept as the gap to the previous event, and whole-pixel
// positions as the gap to the previous position, so a held drag costs three or four bytes a
// frame before zlib folds its repeats. No general serialisation library packs these gaps.
#include "game/verify/RunRecord.hpp"

#include "game/profile/LocalDate.hpp"

#include <bit>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <zlib.h>

namespace game {
namespace {

constexpr std::uint8_t magic[4] = {'L', 'R', 'R', 2};
constexpr std::uint8_t compactPosition = 0x10;
constexpr std::size_t largestText = 1 << 20;
// An hour of a drag held all along takes well under a megabyte; a forged size beyond this is
// refused before anything is inflated.
constexpr std::uint64_t largestBody = 4u << 20;
// The fewest body bytes each counted item takes, so no count promises more items than the
// bytes left can hold.
constexpr std::size_t leastEntryBytes = 3;
constexpr std::size_t leastLookBytes = 1;
constexpr std::size_t leastEventBytes = 2;

class Writer {
public:
    void byte(std::uint8_t value) { out.push_back(value); }
    // Seven bits a byte, lowest first, with the high bit set while more follow. 300 becomes 0xAC
    // 0x02, and anything below 128 takes one byte.
    void varint(std::uint64_t value) {
        while (value >= 0x80) {
            out.push_back(static_cast<std::uint8_t>(value | 0x80));
            value >>= 7;
        }
        out.push_back(static_cast<std::uint8_t>(value));
    }
    // Zigzag folds the sign into the lowest bit so that small negative numbers stay short: 0, -1,
    // 1, -2 become 0, 1, 2, 3. The right shift by 63 yields all ones for a negative value and zero
    // otherwise.
    void signedVarint(std::int64_t value) {
        varint((static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
    }
    // Lowest byte first whatever the machine's own order, and bit for bit, so the value comes back
    // without rounding.
    void floatBits(float value) {
        const auto bits = std::bit_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
    void text(const std::string& value) {
        varint(value.size());
        out.insert(out.end(), value.begin(), value.end());
    }
    void hash(const RunRecord::Hash& value) { out.insert(out.end(), value.begin(), value.end()); }
    std::vector<std::uint8_t> out;
};

class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes(bytes) {}
    bool failed() const { return bad; }
    bool atEnd() const { return at == bytes.size(); }
    std::size_t offset() const { return at; }

    std::uint8_t byte() {
        if (at >= bytes.size()) return fail(), 0;
        return bytes[at++];
    }
    std::uint64_t varint() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = byte();
            value |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if ((b & 0x80) == 0) return value;
        }
        return fail(), 0;
    }
    std::int64_t signedVarint() {
        const std::uint64_t raw = varint();
        return static_cast<std::int64_t>(raw >> 1) ^ -static_cast<std::int64_t>(raw & 1);
    }
    float floatBits() {
        std::uint32_t bits = 0;
        for (int shift = 0; shift < 32; shift += 8) bits |= static_cast<std::uint32_t>(byte()) << shift;
        return std::bit_cast<float>(bits);
    }
    std::string text() {
        const std::uint64_t size = varint();
        if (size > largestText || size > bytes.size() - at) return fail(), std::string();
        std::string value(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
        return value;
    }
    RunRecord::Hash hash() {
        RunRecord::Hash value{};
        for (auto& b : value) b = byte();
        return value;
    }
    std::uint64_t count(std::size_t leastBytesEach) {
        const std::uint64_t value = varint();
        if (bad || value > (bytes.size() - at) / leastBytesEach) fail();
        return bad ? 0 : value;
    }
    void fail() { bad = true; }

private:
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;
    bool bad = false;
};

bool hasPosition(RunEvent::Kind kind) {
    return kind != RunEvent::Kind::Key && kind != RunEvent::Kind::Button && kind != RunEvent::Kind::NameSaved;
}

// Whole pixels in a range where a float holds them exactly.
bool wholePixel(glm::vec2 p) {
    // The limit is well under 2^24, up to which a float holds each whole number, so the gap
    // between two such positions is exact too. NaN and infinity fail the comparisons and are
    // stored as raw bits.
    return std::abs(p.x) < 1e6f && std::abs(p.y) < 1e6f && p.x == std::trunc(p.x) && p.y == std::trunc(p.y);
}

}  // namespace

std::vector<std::uint8_t> RunRecord::encode() const {
    Writer w;
    w.text(gameVersion);
    w.hash(contentHash);
    w.varint(seed);
    w.text(date);
    w.varint(profile.size());
    for (const auto& entry : profile) {
        w.text(entry.key);
        w.byte(static_cast<std::uint8_t>(entry.type));
        switch (entry.type) {
        case engine::PreferenceStore::Entry::Type::Int: w.signedVarint(entry.intValue); break;
        case engine::PreferenceStore::Entry::Type::Float: w.floatBits(entry.floatValue); break;
        case engine::PreferenceStore::Entry::Type::Text: w.text(entry.text); break;
        }
    }
    w.signedVarint(tunnelLookIndex);
    w.varint(tunnelLooksUsed.size());
    for (const std::int32_t look : tunnelLooksUsed) w.signedVarint(look);
    w.byte(signedIn ? 1 : 0);
    w.varint(endStep);
    w.signedVarint(score);
    w.signedVarint(coins);
    w.hash(finalState);
    w.varint(events.size());
    std::uint32_t lastStep = 0;
    glm::vec2 lastPosition{0.0f};
    for (const auto& e : events) {
        const bool compact = hasPosition(e.kind) && wholePixel(e.position) && wholePixel(lastPosition);
        w.varint(e.step - lastStep);
        lastStep = e.step;
        w.byte(static_cast<std::uint8_t>(static_cast<std::uint8_t>(e.kind) | (compact ? compactPosition : 0)));
        if (e.kind == RunEvent::Kind::Key) w.byte(static_cast<std::uint8_t>(e.key));
        if (e.kind == RunEvent::Kind::Button) w.text(e.button);
        if (e.kind == RunEvent::Kind::NameSaved) w.text(e.text);
        if (!hasPosition(e.kind)) continue;
        if (compact) {
            w.signedVarint(static_cast<std::int64_t>(e.position.x - lastPosition.x));
            w.signedVarint(static_cast<std::int64_t>(e.position.y - lastPosition.y));
        } else {
            w.floatBits(e.position.x);
            w.floatBits(e.position.y);
        }
        lastPosition = e.position;
        if (e.kind == RunEvent::Kind::UiScroll) {
            w.floatBits(e.delta.x);
            w.floatBits(e.delta.y);
        }
    }
    Writer wrapped;
    for (const std::uint8_t b : magic) wrapped.byte(b);
    wrapped.varint(w.out.size());
    uLongf packedSize = compressBound(static_cast<uLong>(w.out.size()));
    const std::size_t head = wrapped.out.size();
    wrapped.out.resize(head + packedSize);
    compress2(wrapped.out.data() + head, &packedSize, w.out.data(), static_cast<uLong>(w.out.size()), Z_BEST_COMPRESSION);
    wrapped.out.resize(head + packedSize);
    return std::move(wrapped.out);
}

std::optional<RunRecord> RunRecord::decode(const std::vector<std::uint8_t>& packed, std::string& error) {
    Reader wrapper(packed);
    for (const std::uint8_t b : magic)
        if (wrapper.byte() != b) {
            error = "not a run record of this format";
            return std::nullopt;
        }
    const std::uint64_t bodySize = wrapper.varint();
    const std::size_t head = wrapper.offset();
    if (!wrapper.failed() && bodySize > largestBody) {
        error = "the run record is larger than any run's (" + std::to_string(bodySize) + " bytes inflated)";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(wrapper.failed() || bodySize > largestBody ? 0 : bodySize);
    uLongf unpackedSize = static_cast<uLongf>(bytes.size());
    uLong packedSize = static_cast<uLong>(packed.size() - head);
    if (wrapper.failed() || bodySize > largestBody ||
        uncompress2(bytes.data(), &unpackedSize, packed.data() + head, &packedSize) != Z_OK || unpackedSize != bodySize) {
        error = "the run record is cut short or damaged";
        return std::nullopt;
    }
    if (packedSize != packed.size() - head) {
        error = "the run record has bytes past its end";
        return std::nullopt;
    }
    return decodeBody(bytes, error);
}

std::optional<RunRecord> RunRecord::decodeBody(const std::vector<std::uint8_t>& bytes, std::string& error) {
    Reader r(bytes);
    RunRecord record;
    record.gameVersion = r.text();
    record.contentHash = r.hash();
    record.seed = r.varint();
    record.date = r.text();
    const std::uint64_t entries = r.count(leastEntryBytes);
    for (std::uint64_t i = 0; i < entries && !r.failed(); ++i) {
        engine::PreferenceStore::Entry entry;
        entry.key = r.text();
        const std::uint8_t type = r.byte();
        if (type > static_cast<std::uint8_t>(engine::PreferenceStore::Entry::Type::Text)) r.fail();
        entry.type = static_cast<engine::PreferenceStore::Entry::Type>(type);
        switch (entry.type) {
        case engine::PreferenceStore::Entry::Type::Int: entry.intValue = static_cast<std::int32_t>(r.signedVarint()); break;
        case engine::PreferenceStore::Entry::Type::Float: entry.floatValue = r.floatBits(); break;
        case engine::PreferenceStore::Entry::Type::Text: entry.text = r.text(); break;
        }
        record.profile.push_back(std::move(entry));
    }
    record.tunnelLookIndex = static_cast<std::int32_t>(r.signedVarint());
    const std::uint64_t looks = r.count(leastLookBytes);
    for (std::uint64_t i = 0; i < looks && !r.failed(); ++i) record.tunnelLooksUsed.push_back(static_cast<std::int32_t>(r.signedVarint()));
    const std::uint8_t account = r.byte();
    if (account > 1) r.fail();
    record.signedIn = account == 1;
    record.endStep = static_cast<std::uint32_t>(r.varint());
    record.score = static_cast<std::int32_t>(r.signedVarint());
    record.coins = static_cast<std::int32_t>(r.signedVarint());
    record.finalState = r.hash();
    const std::uint64_t events = r.count(leastEventBytes);
    std::uint64_t step = 0;
    glm::vec2 lastPosition{0.0f};
    for (std::uint64_t i = 0; i < events && !r.failed(); ++i) {
        RunEvent e;
        step += r.varint();
        const std::uint8_t head = r.byte();
        const auto kind = static_cast<std::uint8_t>(head & ~compactPosition);
        if (kind > static_cast<std::uint8_t>(RunEvent::Kind::NameSaved) || step > record.endStep) r.fail();
        e.step = static_cast<std::uint32_t>(step);
        e.kind = static_cast<RunEvent::Kind>(kind);
        if (e.kind == RunEvent::Kind::Key) {
            const std::uint8_t key = r.byte();
            if (key >= static_cast<std::uint8_t>(engine::Key::Count)) r.fail();
            e.key = static_cast<engine::Key>(key);
        }
        if (e.kind == RunEvent::Kind::Button) e.button = r.text();
        if (e.kind == RunEvent::Kind::NameSaved) e.text = r.text();
        if (hasPosition(e.kind)) {
            if (head & compactPosition) {
                e.position.x = lastPosition.x + static_cast<float>(r.signedVarint());
                e.position.y = lastPosition.y + static_cast<float>(r.signedVarint());
            } else {
                e.position.x = r.floatBits();
                e.position.y = r.floatBits();
            }
            lastPosition = e.position;
            if (e.kind == RunEvent::Kind::UiScroll) {
                e.delta.x = r.floatBits();
                e.delta.y = r.floatBits();
            }
        }
        record.events.push_back(std::move(e));
    }
    if (r.failed() || !r.atEnd()) {
        error = r.failed() ? "the run record is cut short or damaged" : "the run record has bytes past its end";
        return std::nullopt;
    }
    // A replay runs on the record's date; one that cannot be read would fall back to the
    // clock of whoever replays it.
    if (std::string problem; !LocalDate::noon(record.date, problem)) {
        error = "the run record's date cannot be read: " + problem;
        return std::nullopt;
    }
    return record;
}

bool RunRecord::save(const std::string& path, std::string& error) const {
    const auto bytes = encode();
    // Written beside and renamed over, so a crash never leaves half a record under the name.
    const std::string temporary = path + ".part";
    {
        // The inner block closes the file before the rename.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Also catches a file that could not be opened, as the stream is then already in a failed
        // state.
        if (!file.flush()) {
            error = path + ": cannot write the run record";
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": cannot write the run record";
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<RunRecord> RunRecord::load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot open the run record";
        return std::nullopt;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto record = decode(bytes, error);
    if (!record) error = path + ": " + error;
    return record;
}

// Two lowercase digits a byte, high half first, so 0x3f gives "3f" and a hash gives 64 characters.
std::string RunRecord::hex(const Hash& hash) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t b : hash) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

}  // namespace game
