#include "game/profile/LocalDate.hpp"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace game {
namespace {

bool inRange(int year) { return year >= LocalDate::firstYear && year <= LocalDate::lastYear; }

bool onCalendar(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    return std::chrono::year_month_day(std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                       std::chrono::day(static_cast<unsigned>(day)))
        .ok();
}

}  // namespace

std::optional<std::chrono::system_clock::time_point> LocalDate::at(int year, int month, int day, int hour) {
    if (!inRange(year) || !onCalendar(year, month, day)) return std::nullopt;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_isdst = -1;
    const std::time_t moment = std::mktime(&local);
    // mktime carries a day that the zone skipped (a date-line move) over into the next one.
    if (moment == static_cast<std::time_t>(-1) || local.tm_year != year - 1900 || local.tm_mon != month - 1 ||
        local.tm_mday != day)
        return std::nullopt;
    return std::chrono::system_clock::from_time_t(moment);
}

std::optional<std::chrono::system_clock::time_point> LocalDate::noon(std::string_view text, std::string& error) {
    // Built in steps: written as one concatenation, GCC 12 warns of an overlapping copy that cannot happen.
    std::string quoted = "\"";
    quoted.append(text.substr(0, 40)).push_back('"');
    bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-';
    for (std::size_t i = 0; shaped && i < text.size(); ++i)
        if (i != 4 && i != 7) shaped = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (!shaped) {
        error = "the date " + quoted + " is not of the form YYYY-MM-DD";
        return std::nullopt;
    }
    auto number = [&](std::size_t from, std::size_t digits) {
        int value = 0;
        for (std::size_t i = from; i < from + digits; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    if (!inRange(year)) {
        error = "the date " + quoted + " lies outside the years " + std::to_string(firstYear) + " to " +
                std::to_string(lastYear) + " that the game can represent";
        return std::nullopt;
    }
    if (!onCalendar(year, month, day)) {
        error = "the date " + quoted + " does not exist";
        return std::nullopt;
    }
    const auto moment = at(year, month, day, 12);
    if (!moment) error = "the date " + quoted + " does not exist in the local time zone";
    return moment;
}

std::string LocalDate::fromDayText(std::string_view text) {
    const std::string copy(text.substr(0, 40));
    int month = 0, day = 0, year = 0;
    char rest = 0;
    if (std::sscanf(copy.c_str(), "%d / %d / %d%c", &month, &day, &year, &rest) != 3 || !inRange(year) ||
        !onCalendar(year, month, day))
        return {};
    char iso[16];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year, month, day);
    return iso;
}

}  // namespace game
