// The server's source of the current time, in whole seconds since 1970-01-01 UTC.
// Boards, token stamps, the signature skew and the rate limits read it; tests swap in a
// ManualClock.
#pragma once

#include <chrono>
#include <cstdint>

namespace server {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t now() const = 0;
    // A reading that never goes back, for rates over fractions of a second; only differences
    // between two readings mean anything. A clock that moves only when told steps it with now().
    virtual std::chrono::milliseconds steady() const;

    // Monday 00:00 UTC of the week holding `seconds`; the weekly boards are keyed by it.
    static std::int64_t weekStart(std::int64_t seconds);
};

} // namespace server
