// A local date given as YYYY-MM-DD (the runner's --date, LANTERN_DATE, a run record's date)
// turned into the moment the game takes as now. The runner, the window and the record reader
// use it, so each refuses the same texts with the same message.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class LocalDate {
public:
    // The years whose every day the clock can hold: it counts nanoseconds in 64 bits, from
    // September 1677 to April 2262.
    static constexpr int firstYear = 1678;
    static constexpr int lastYear = 2261;

    // Noon of that local date, so no time-zone shift moves it to another day; empty, with the
    // reason in `error`, for anything but four digits, two and two of a real date in range.
    static std::optional<std::chrono::system_clock::time_point> noon(std::string_view text, std::string& error);
};

}  // namespace game
