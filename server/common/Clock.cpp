// Week arithmetic shared by every clock, and the steady reading of a clock that has no finer one.
#include "server/common/Clock.hpp"

namespace server {

std::chrono::milliseconds Clock::steady() const { return std::chrono::seconds(now()); }

std::int64_t Clock::weekStart(std::int64_t seconds) {
    constexpr std::int64_t day = 86400;
    // Floor division, so that instants before 1970 still land on their own Monday.
    std::int64_t days = seconds / day;
    if (seconds % day < 0) {
        --days;
    }
    // 1970-01-01 was a Thursday: three days after a Monday.
    std::int64_t sinceMonday = (days + 3) % 7;
    if (sinceMonday < 0) {
        sinceMonday += 7;
    }
    return (days - sinceMonday) * day;
}

} // namespace server
