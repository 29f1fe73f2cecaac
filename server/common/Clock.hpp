// The server's source of the current time, in whole seconds since 1970-01-01 UTC.
// Boards, token stamps and the signature skew read it; tests swap in a ManualClock.
#pragma once

#include <cstdint>

namespace server {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t now() const = 0;

    // Monday 00:00 UTC of the week holding `seconds`; the weekly boards are keyed by it.
    static std::int64_t weekStart(std::int64_t seconds);
};

} // namespace server
