// A local date given as YYYY-MM-DD (the runner's --date, LANTERN_DATE, a run record's date) or as
// the profile's day text turned into the moment the game takes as now, or into a record's date.
// The runner, the window, the recorder and the record's readers use it, so each refuses the same
// days with the same message.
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
    // reason in `error`, for anything but four digits, two and two of a real date in range, or
    // a day that the local time zone skipped.
    static std::optional<std::chrono::system_clock::time_point> noon(std::string_view text, std::string& error);

    // That hour of a local date; empty for a day that is no real one in range or that the local
    // time zone skipped. An hour that a clock change skipped is taken as the hour after it.
    static std::optional<std::chrono::system_clock::time_point> at(int year, int month, int day, int hour);

    // The profile's day text ("MM / dd / yyyy") as YYYY-MM-DD; empty when it names no real day in
    // range. It reads the calendar alone, so a server in another time zone judges a day the same.
    static std::string fromDayText(std::string_view text);
};

}  // namespace game
