#include "game/profile/LocalDate.hpp"

#include <cctype>
#include <ctime>

namespace game {

std::optional<std::chrono::system_clock::time_point> LocalDate::noon(std::string_view text, std::string& error) {
    const std::string quoted = "\"" + std::string(text.substr(0, 40)) + "\"";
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
    if (year < firstYear || year > lastYear) {
        error = "the date " + quoted + " lies outside the years " + std::to_string(firstYear) + " to " +
                std::to_string(lastYear) + " that the game can represent";
        return std::nullopt;
    }
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    const std::time_t at = std::mktime(&local);
    // mktime carries an impossible day over into the next month; such a date is no date.
    if (at == static_cast<std::time_t>(-1) || local.tm_year != year - 1900 || local.tm_mon != month - 1 ||
        local.tm_mday != day) {
        error = "the date " + quoted + " does not exist";
        return std::nullopt;
    }
    return std::chrono::system_clock::from_time_t(at);
}

}  // namespace game
