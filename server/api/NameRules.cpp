// The character classes behind the rules. Joiners are the one subtle case: Persian writes the
// zero-width non-joiner inside words and emoji sequences hold the zero-width joiner, so both
// pass between two visible characters and nowhere else.
#include "server/api/NameRules.hpp"

#include <cstdint>
#include <vector>

namespace server {

namespace {

std::vector<std::uint32_t> codePoints(std::string_view text) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t extra = lead < 0x80 ? 0 : lead < 0xe0 ? 1 : lead < 0xf0 ? 2 : 3;
        std::uint32_t code = extra == 0 ? lead : lead & (0x3f >> extra);
        for (std::size_t k = 1; k <= extra && i + k < text.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        }
        out.push_back(code);
        i += extra + 1;
    }
    return out;
}

bool directionControl(std::uint32_t c) {
    return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

bool joiner(std::uint32_t c) { return c == 0x200c || c == 0x200d; }

bool zeroWidth(std::uint32_t c) { return c == 0x200b || c == 0x2060 || c == 0x180e; }

bool blank(std::uint32_t c) {
    return c == 0x20 || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x202f || c == 0x205f ||
           c == 0x3000;
}

bool visible(std::uint32_t c) { return !blank(c) && !joiner(c) && !zeroWidth(c) && !directionControl(c) && c != 0xfeff; }

} // namespace

bool NameRules::readable(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            code = c;
        } else if ((c & 0xe0) == 0xc0) {
            extra = 1;
            code = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            extra = 2;
            code = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= text.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3f);
        }
        static constexpr std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        const bool control = code < 0x20 || (code >= 0x7f && code <= 0x9f);
        if (code < smallest[extra] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff) || control) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

std::optional<std::string> NameRules::problem(std::string_view name) {
    if (!readable(name)) {
        return "name must be readable text";
    }
    if (name.size() > longestBytes) {
        return "name is too long (at most " + std::to_string(longestBytes) + " bytes)";
    }
    const std::vector<std::uint32_t> text = codePoints(name);
    bool shows = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint32_t c = text[i];
        if (directionControl(c)) {
            return "name must not hold controls of the writing direction";
        }
        if (c == 0x2028 || c == 0x2029) {
            return "name must not hold line or paragraph separators";
        }
        if (c == 0xfeff) {
            return "name must not hold a byte-order mark";
        }
        if (zeroWidth(c) || (joiner(c) && (i == 0 || i + 1 == text.size() || !visible(text[i - 1]) || !visible(text[i + 1])))) {
            return "name must not hold invisible zero-width characters";
        }
        shows = shows || visible(c);
    }
    if (!shows) {
        return "name must not be empty or only blanks";
    }
    return std::nullopt;
}

} // namespace server
