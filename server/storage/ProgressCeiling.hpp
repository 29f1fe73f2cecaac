// The most a player's progress record held over a while: the highest of each count and every
// name any of its arrays held. GameStore keeps one per outstanding run ticket, raised by each
// progress saved before the ticket's record arrives, so a run that spends is held to what the
// player had when it started, not to what is left when its record comes in.
#pragma once

#include <string>

namespace server {

class ProgressCeiling {
public:
    // The ceiling raised by `progress`; a text that is no JSON object counts as nothing held.
    // A ceiling that would grow past `longest` bytes stays as it was, so a client that sends
    // ever new names cannot grow a ticket's row without end.
    static std::string raised(const std::string& ceiling, const std::string& progress, std::size_t longest = 16000);
};

} // namespace server
