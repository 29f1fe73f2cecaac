// The few UTF-8 operations the UI needs on its own: walking code points for direction
// detection, and counting and appending whole characters for the text input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

// The code point starting at pos, advancing pos past it. A malformed or truncated sequence
// gives U+FFFD and advances by one byte, so a walk always ends.
char32_t decode(std::string_view text, std::size_t& pos);
void append(std::string& out, char32_t codePoint);
std::size_t length(std::string_view text);

inline constexpr char32_t replacement = 0xFFFD;

}  // namespace engine::utf8
