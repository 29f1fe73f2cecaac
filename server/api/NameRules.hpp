// What a player's nickname may hold, since every player sees it on the boards: no direction
// controls that turn the text around it, no invisible characters, no line breaks, and more
// than blanks. GameApi checks every name it stores with it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

class NameRules {
public:
    // Why the name cannot be shown, as a message for the player; nothing when it can.
    // `name` must already be well-formed UTF-8 without control characters.
    static std::optional<std::string> problem(std::string_view name);
};

} // namespace server
