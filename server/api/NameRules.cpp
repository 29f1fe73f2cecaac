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

std::optional<std::string> NameRules::problem(std::string_view name) {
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
