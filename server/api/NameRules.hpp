// What a player's nickname may hold, since every player sees it on the boards: readable text
// of a bounded length, no direction controls that turn the text around it, no invisible
// characters, no line breaks, and more than blanks. GameApi checks every name it stores with
// it, and the operator's rename too.
#pragma once

#include "protocol/ApiDescription.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class NameRules {
public:
    static constexpr std::size_t longestBytes = protocol::ApiDescription::longestName;

    // Why the name cannot be shown, as a message for the player; nothing when it can.
    static std::optional<std::string> problem(std::string_view name);
    // Well-formed UTF-8 without control characters: what any text the server keeps must be.
    static bool readable(std::string_view text);
};

} // namespace server
