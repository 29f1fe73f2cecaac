// Tag parsing and direction detection. The bidirectional character classes come from FriBidi,
// the same tables the window's text renderer uses, so both sides agree on what is RTL.
#include "engine/ui/RichText.hpp"

#include "engine/ui/Utf8.hpp"

#include <fribidi.h>

namespace engine {

namespace {

constexpr std::string_view spriteOpen = "<sprite=";
// Six digits give at most 999999, which fits an int without an overflow check.
constexpr std::size_t maxSpriteDigits = 6;

// Runs are taken over in place, up to `used`, so their texts keep the room they had.
TextRun& nextRun(std::vector<TextRun>& runs, std::size_t& used, TextRunKind kind) {
    // Grows the list only when no old run is left. The reference returned holds until the list
    // next grows.
    if (used == runs.size()) runs.emplace_back();
    TextRun& run = runs[used++];
    run.kind = kind;
    run.text.clear();
    run.sprite = -1;
    run.direction = TextDirection::Neutral;
    return run;
}

void appendText(std::vector<TextRun>& runs, std::size_t& used, std::string_view piece) {
    // An empty piece makes no run, so two tags side by side give two sprite runs with nothing
    // between them.
    if (piece.empty()) return;
    if (used == 0 || runs[used - 1].kind != TextRunKind::Text) nextRun(runs, used, TextRunKind::Text);
    runs[used - 1].text.append(piece);
}

// The sprite number of a well-formed tag at the start of text, and the tag's length.
bool readSpriteTag(std::string_view text, int& sprite, std::size_t& length) {
    // Writes its outputs only on success. For "<sprite=12>" the digits start at 8, the closing
    // bracket is at 10, and the length is 11.
    if (!text.starts_with(spriteOpen)) return false;
    std::size_t pos = spriteOpen.size();
    int value = 0;
    std::size_t digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < maxSpriteDigits) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    // A seventh digit is met here in place of the bracket, so too long a number is no tag.
    if (digits == 0 || pos >= text.size() || text[pos] != '>') return false;
    sprite = value;
    length = pos + 1;
    return true;
}

}  // namespace

std::vector<TextRun> RichText::parse(std::string_view text) {
    std::vector<TextRun> runs;
    parseInto(text, runs);
    return runs;
}

// Reuses the caller's runs; text must not point into them, as they are cleared on the way.
// "a<b<sprite=3>c" gives the text "a<b", sprite 3 and the text "c".
void RichText::parseInto(std::string_view text, std::vector<TextRun>& runs) {
    std::size_t used = 0;
    std::size_t plainStart = 0;
    std::size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        int sprite = 0;
        std::size_t length = 0;
        if (!readSpriteTag(text.substr(pos), sprite, length)) {
            // Only the search moves on; plainStart stays, so this bracket is kept as ordinary
            // text.
            ++pos;
            continue;
        }
        appendText(runs, used, text.substr(plainStart, pos - plainStart));
        nextRun(runs, used, TextRunKind::Sprite).sprite = sprite;
        pos += length;
        plainStart = pos;
    }
    appendText(runs, used, text.substr(plainStart));
    // Drops runs left over from a longer earlier text.
    runs.resize(used);
    for (TextRun& run : runs)
        if (run.kind == TextRunKind::Text) run.direction = direction(run.text);
}

std::vector<TextRun> RichText::plain(std::string_view text) {
    std::vector<TextRun> runs;
    // Tags are not looked for, so they show as written.
    if (!text.empty()) runs.push_back(TextRun{TextRunKind::Text, std::string(text), -1, direction(text)});
    return runs;
}

void RichText::easternArabicDigits(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t pos = 0; pos < text.size();) {
        int sprite = 0;
        std::size_t length = 0;
        // Tags are copied whole, since their digits must stay ASCII for parseInto to read them.
        if (text[pos] == '<' && readSpriteTag(text.substr(pos), sprite, length)) {
            out.append(text.substr(pos, length));
            pos += length;
            continue;
        }
        const char c = text[pos++];
        if (c >= '0' && c <= '9') {
            // Each digit becomes two UTF-8 bytes: '3' turns into D9 A3, which is U+0663. Other
            // bytes pass through one by one, as no byte of a longer UTF-8 sequence looks like an
            // ASCII digit.
            out += '\xD9';
            out += static_cast<char>(0xA0 + (c - '0'));
        } else {
            out += c;
        }
    }
}

// The first letter decides; digits, spaces and punctuation before it are passed over. The loop
// relies on decode to move pos.
TextDirection RichText::direction(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const FriBidiCharType type = fribidi_get_bidi_type(utf8::decode(text, pos));
        if (!FRIBIDI_IS_LETTER(type)) continue;
        return FRIBIDI_IS_RTL(type) ? TextDirection::RightToLeft : TextDirection::LeftToRight;
    }
    return TextDirection::Neutral;
}

// Sprites are neutral and do not count. Without a letter in any run the result is left to right.
TextDirection RichText::paragraphDirection(const std::vector<TextRun>& runs) {
    for (const TextRun& run : runs)
        if (run.direction != TextDirection::Neutral) return run.direction;
    return TextDirection::LeftToRight;
}

}  // namespace engine
