// The dates the game takes as today: at and beyond the ends of what its clock can hold, and the
// shapes of text that only look like a date.
#include "game/profile/LocalDate.hpp"

#include <gtest/gtest.h>

#include <ctime>

using game::LocalDate;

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
            const std::time_t at = std::chrono::system_clock::to_time_t(*noon);
            std::tm local{};
            localtime_r(&at, &local);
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
