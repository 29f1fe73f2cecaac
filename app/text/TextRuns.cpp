// Sprites stand in the bidi text as U+FFFC, an object replacement that takes the direction
// of its surroundings, so an icon between Arabic words stays between them.
#include "app/text/TextRuns.hpp"

#include <fribidi.h>

#include <algorithm>
#include <charconv>

namespace app {

namespace {

constexpr FriBidiChar objectReplacement = 0xFFFC;

bool isArabicLetter(FriBidiChar c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
           (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

struct Logical {
    std::vector<FriBidiChar> chars;
    std::vector<int> sprites;
};

void appendText(Logical& out, std::string_view utf8) {
    if (utf8.empty()) return;
    std::vector<FriBidiChar> buffer(utf8.size() + 1);
    const FriBidiStrIndex n =
        fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, utf8.data(), static_cast<FriBidiStrIndex>(utf8.size()), buffer.data());
    out.chars.insert(out.chars.end(), buffer.begin(), buffer.begin() + n);
    out.sprites.insert(out.sprites.end(), static_cast<std::size_t>(n), -1);
}

Logical parse(std::string_view line, bool richText) {
    Logical out;
    if (!richText) {
        appendText(out, line);
        return out;
    }
    constexpr std::string_view open = "<sprite=";
    std::size_t from = 0;
    while (from < line.size()) {
        const std::size_t tag = line.find(open, from);
        if (tag == std::string_view::npos) break;
        const std::size_t close = line.find('>', tag);
        int index = -1;
        const char* first = line.data() + tag + open.size();
        const char* last = line.data() + (close == std::string_view::npos ? tag : close);
        const auto parsed = close == std::string_view::npos ? std::from_chars_result{first, std::errc::invalid_argument}
                                                            : std::from_chars(first, last, index);
        if (parsed.ec != std::errc() || parsed.ptr != last || index < 0) {
            // Not a sprite tag after all: keep "<sprite=" as text and go on after it.
            appendText(out, line.substr(from, tag + open.size() - from));
            from = tag + open.size();
            continue;
        }
        appendText(out, line.substr(from, tag - from));
        out.chars.push_back(objectReplacement);
        out.sprites.push_back(index);
        from = close + 1;
    }
    appendText(out, line.substr(from));
    return out;
}

std::string toUtf8(const FriBidiChar* chars, std::size_t count) {
    std::string out(count * 4 + 1, '\0');
    const FriBidiStrIndex n = fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, chars, static_cast<FriBidiStrIndex>(count), out.data());
    out.resize(static_cast<std::size_t>(n));
    return out;
}

}  // namespace

std::vector<TextRun> visualRuns(std::string_view line, bool richText, bool rightToLeftDefault) {
    const Logical logical = parse(line, richText);
    const auto length = static_cast<FriBidiStrIndex>(logical.chars.size());
    if (length == 0) return {};
    std::vector<FriBidiCharType> types(logical.chars.size());
    std::vector<FriBidiBracketType> brackets(logical.chars.size());
    std::vector<FriBidiLevel> levels(logical.chars.size(), 0);
    fribidi_get_bidi_types(logical.chars.data(), length, types.data());
    fribidi_get_bracket_types(logical.chars.data(), length, types.data(), brackets.data());
    FriBidiParType direction = rightToLeftDefault ? FRIBIDI_PAR_WRTL : FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction, levels.data()) == 0)
        std::fill(levels.begin(), levels.end(), FriBidiLevel{0});

    // The font follows the letters: neutrals (spaces, digits, signs) keep the font of the
    // text before them, or of the first letter when the line starts with them.
    std::vector<bool> arabic(logical.chars.size(), false);
    bool current = false;
    for (std::size_t i = 0; i < logical.chars.size(); ++i)
        if (FRIBIDI_IS_LETTER(types[i])) {
            current = isArabicLetter(logical.chars[i]);
            break;
        }
    // The ellipsis of a cut name, emoji with the dot that stands in for them, and the ASCII
    // signs the Arabic font lacks (it has only the space, "!", ",", "-", ".", ":" and the
    // digits: "+5" and "40%" would show boxes) are only in the Latin font, wherever they stand.
    const auto latinOnly = [](FriBidiChar c) {
        const bool asciiSign = c > 0x20 && c < 0x7F && !(c >= '0' && c <= ':') && c != '!' && c != ',' && c != '-' && c != '.';
        return asciiSign || c == 0x2026 || c == 0x2022 || (c >= 0x2600 && c <= 0x27BF) || c >= 0x1F000;
    };
    // Eastern Arabic digits are only in the Arabic font, wherever they stand.
    const auto arabicDigit = [](FriBidiChar c) { return (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9); };
    for (std::size_t i = 0; i < logical.chars.size(); ++i) {
        if (FRIBIDI_IS_LETTER(types[i])) current = isArabicLetter(logical.chars[i]);
        arabic[i] = (current && !latinOnly(logical.chars[i])) || arabicDigit(logical.chars[i]);
    }

    struct Span {
        std::size_t begin, end;
        FriBidiLevel level;
    };
    std::vector<Span> spans;
    for (std::size_t i = 0; i < logical.chars.size(); ++i) {
        const bool sprite = logical.sprites[i] >= 0;
        const bool joins = !spans.empty() && !sprite && logical.sprites[spans.back().begin] < 0 && spans.back().level == levels[i] &&
                           arabic[spans.back().begin] == arabic[i];
        if (joins) spans.back().end = i + 1;
        else spans.push_back({i, i + 1, levels[i]});
    }

    // Rule L2: from the highest level down to the lowest odd one, reverse every stretch of
    // runs at that level or above.
    FriBidiLevel highest = 0;
    FriBidiLevel lowestOdd = 255;
    for (const Span& s : spans) {
        highest = std::max(highest, s.level);
        if (s.level % 2 == 1) lowestOdd = std::min(lowestOdd, s.level);
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level)
        for (std::size_t i = 0; i < spans.size();) {
            if (spans[i].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < spans.size() && spans[j].level >= level) ++j;
            std::reverse(spans.begin() + static_cast<std::ptrdiff_t>(i), spans.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }

    std::vector<TextRun> runs;
    runs.reserve(spans.size());
    for (const Span& s : spans) {
        TextRun run;
        run.rightToLeft = s.level % 2 == 1;
        run.arabic = arabic[s.begin];
        run.sprite = logical.sprites[s.begin];
        if (run.sprite < 0) run.text = toUtf8(logical.chars.data() + s.begin, s.end - s.begin);
        runs.push_back(std::move(run));
    }
    return runs;
}

}  // namespace app
