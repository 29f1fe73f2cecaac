// The dates the game takes as today: at and beyond the ends of what its clock can hold, the
// shapes of text that only look like a date, the profile's day text as a record's date, and
// days that a time zone's clock change or date-line move touches.
#include "game/profile/LocalDate.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

using game::LocalDate;

namespace {

// The process's time zone set to one of the system's for one scope, as a player's machine has it.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* before = std::getenv("TZ")) previous = before;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (previous) setenv("TZ", previous->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::optional<std::string> previous;
};

std::tm localOf(std::chrono::system_clock::time_point moment) {
    const std::time_t at = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&at, &local);
    return local;
}

}  // namespace

TEST(LocalDate, TakesRealDatesWithinTheClocksYearsAndRefusesTheRestWithAReason) {
    struct Case {
        const char* text;
        const char* refusal;  // empty: taken
    };
    const Case cases[] = {
        {"2027-03-01", ""},
        {"1678-01-01", ""},
        {"2261-12-31", ""},
        {"2028-02-29", ""},
        {"1677-12-31", "outside the years 1678 to 2261"},
        {"2262-01-01", "outside the years 1678 to 2261"},
        {"3000-01-01", "outside the years 1678 to 2261"},
        {"0000-01-01", "outside the years"},
        {"2027-02-29", "does not exist"},
        {"2027-13-01", "does not exist"},
        {"2027-00-10", "does not exist"},
        {"2027-1-5", "not of the form YYYY-MM-DD"},
        {" 2027-01-01", "not of the form YYYY-MM-DD"},
        {"2027-01-01 ", "not of the form YYYY-MM-DD"},
        {"garbage", "not of the form YYYY-MM-DD"},
        {"", "not of the form YYYY-MM-DD"},
        {"+027-01-01", "not of the form YYYY-MM-DD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto noon = LocalDate::noon(c.text, error);
        if (*c.refusal == '\0') {
            ASSERT_TRUE(noon) << error;
            const std::tm local = localOf(*noon);
            char text[16];
            std::strftime(text, sizeof text, "%Y-%m-%d", &local);
            EXPECT_EQ(std::string(text), c.text);
            EXPECT_EQ(local.tm_hour, 12);
        } else {
            EXPECT_FALSE(noon);
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
            EXPECT_NE(error.find(std::string("\"") + c.text + "\""), std::string::npos) << error;
        }
    }
}

TEST(LocalDate, ReadsTheProfilesDayTextAsARecordsDateOnlyForARealDayInRange) {
    const struct {
        const char* text;
        const char* date;  // empty: no day
    } cases[] = {
        {"03 / 07 / 2026", "2026-03-07"},
        {"3/7/2026", "2026-03-07"},
        {"02 / 29 / 2028", "2028-02-29"},
        {"01 / 01 / 1999", "1999-01-01"},
        {"12 / 31 / 2261", "2261-12-31"},
        {"02 / 29 / 2027", ""},
        {"04 / 31 / 2026", ""},
        {"13 / 01 / 2026", ""},
        {"00 / 10 / 2026", ""},
        {"257 / 01 / 2026", ""},
        {"01 / 288 / 2026", ""},
        {"-1 / 01 / 2026", ""},
        {"01 / 01 / 1677", ""},
        {"01 / 01 / 2262", ""},
        {"01 / 01 / 2026 and more", ""},
        {"01 / 01", ""},
        {"2026-01-01", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LocalDate::fromDayText(c.text), c.date);
    }
}

TEST(LocalDate, ADayTheTimeZoneSkippedIsRefusedAndAMissingMidnightKeepsItsDay) {
    struct Case {
        const char* zone;
        int year, month, day, hour;
        bool taken;
        int localHour;  // where it lands when taken
    };
    const Case cases[] = {
        // Samoa moved across the date line and had no 30 December 2011.
        {"Pacific/Apia", 2011, 12, 29, 12, true, 12},
        {"Pacific/Apia", 2011, 12, 30, 12, false, 0},
        {"Pacific/Apia", 2011, 12, 31, 12, true, 12},
        // Summer time began at midnight: the day starts at one, noon stays noon.
        {"America/Sao_Paulo", 2018, 11, 4, 0, true, 1},
        {"America/Sao_Paulo", 2018, 11, 4, 12, true, 12},
        {"America/Sao_Paulo", 2018, 11, 4, 23, true, 23},
        // Summer time ended at midnight: the day before has its hour twice.
        {"America/Sao_Paulo", 2019, 2, 16, 23, true, 23},
        {"America/Sao_Paulo", 2019, 2, 17, 12, true, 12},
        {"UTC", 2027, 2, 29, 12, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                     std::to_string(c.day) + " " + std::to_string(c.hour) + "h");
        const TimeZone zone(c.zone);
        const auto moment = LocalDate::at(c.year, c.month, c.day, c.hour);
        ASSERT_EQ(moment.has_value(), c.taken);
        if (!moment) continue;
        const std::tm local = localOf(*moment);
        EXPECT_EQ(local.tm_year, c.year - 1900);
        EXPECT_EQ(local.tm_mon, c.month - 1);
        EXPECT_EQ(local.tm_mday, c.day);
        EXPECT_EQ(local.tm_hour, c.localHour);
    }
    const TimeZone samoa("Pacific/Apia");
    std::string error;
    EXPECT_FALSE(LocalDate::noon("2011-12-30", error));
    EXPECT_EQ(error, "the date \"2011-12-30\" does not exist in the local time zone");
    EXPECT_EQ(LocalDate::fromDayText("12 / 30 / 2011"), "2011-12-30") << "a server in that zone judges the calendar";
}
