// mktime normalises a day out of range (31 April becomes 1 May), so the fields are compared
// after it to refuse such a date.
#include "engine/core/LocalDate.hpp"

#include <cstdio>
#include <ctime>

namespace engine {

std::optional<std::chrono::system_clock::time_point> LocalDate::noon(const std::string& text) {
    int year = 0, month = 0, day = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 3) return std::nullopt;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    const std::time_t at = std::mktime(&local);
    if (at == static_cast<std::time_t>(-1) || local.tm_year != year - 1900 || local.tm_mon != month - 1 ||
        local.tm_mday != day)
        return std::nullopt;
    return std::chrono::system_clock::from_time_t(at);
}

}  // namespace engine
