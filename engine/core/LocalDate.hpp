// A local calendar date given as text (YYYY-MM-DD), as the front ends take it on the command
// line to fix the day the game sees: the runner and the window both read it through here.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace engine {

class LocalDate {
public:
    // Noon of that local date, so no time zone shift moves it to another day; nullopt for a
    // text that is no date of the calendar.
    static std::optional<std::chrono::system_clock::time_point> noon(const std::string& text);
};

}  // namespace engine
