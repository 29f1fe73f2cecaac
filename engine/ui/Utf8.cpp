// Strict decoding: overlong forms, surrogates and values past U+10FFFF are malformed, so text
// typed into the game never carries byte sequences the text renderer would choke on.
#include "engine/ui/Utf8.hpp"

namespace engine::utf8 {

namespace {

// Turns UTF-8 bytes into code points and back, with decode deciding where a character ends. length
// and popBack both rely on it, so counting and deleting agree with reading. Each decode moves the
// position by at least one byte, which is what ends the loops over a text.
bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// Needs pos < text.size(), as the lead byte is read without a check.
char32_t decode(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t extra = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        ++pos;
        return replacement;
    }
    // The last continuation byte sits at pos + extra: a two-byte lead at index 4 of a 5-byte text
    // gives 4 + 1 >= 5, so it is truncated.
    if (pos + extra >= text.size()) {
        ++pos;
        return replacement;
    }
    for (std::size_t i = 1; i <= extra; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!continuation(byte)) {
            // Skips only the lead, so the byte that broke the sequence is read afresh: C3 41 gives
            // U+FFFD, then A.
            ++pos;
            return replacement;
        }
        value = (value << 6) | (byte & 0x3F);
    }
    // C1 BF decodes to 0x7F, below the two-byte minimum of 0x80, and is refused as overlong.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return replacement;
    }
    pos += extra + 1;
    return value;
}

void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // U+0633 becomes D8 B3: 0xC0 | 0x18, then 0x80 | 0x33.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::size_t length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) decode(text, pos);
    return count;
}

}  // namespace engine::utf8
