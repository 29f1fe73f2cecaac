#include "app/window/WindowOptions.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(WindowOptions, TakeTheServerOptionsBesideTheirOwn) {
    std::string error;
    const auto options = app::WindowOptions::parse(
        {"--server", "https://games.example.org", "--frames", "5", "--offline", "--scene", "Demo"}, error);
    ASSERT_TRUE(options) << error;
    // The address was given without a trailing slash; the parsed one gains it.
    EXPECT_EQ(options->server.baseUrl, "https://games.example.org/");
    EXPECT_TRUE(options->server.offline);
    EXPECT_EQ(options->frames, 5u);
    EXPECT_EQ(options->scene, "Demo");
    EXPECT_NE(app::WindowOptions::usage().find("--offline"), std::string::npos);

    EXPECT_FALSE(app::WindowOptions::parse({"--server", "games.example.org"}, error));
    EXPECT_NE(error.find("--server"), std::string::npos) << error;
}

TEST(WindowOptions, ADateOutsideWhatTheClockHoldsIsRefusedFromTheOptionAndTheEnvironment) {
    std::string error;
    const auto options = app::WindowOptions::parse({"--date", "2261-12-31"}, error);
    ASSERT_TRUE(options) << error;
    ASSERT_TRUE(options->today);
    EXPECT_FALSE(app::WindowOptions::parse({}, error)->today);
    for (const char* date : {"2262-01-01", "3000-01-01", "2027-1-5", "garbage"}) {
        SCOPED_TRACE(date);
        EXPECT_FALSE(app::WindowOptions::parse({"--date", date}, error));
        EXPECT_NE(error.find("bad date: the date \"" + std::string(date) + "\""), std::string::npos) << error;
        setenv("LANTERN_DATE", date, 1);
        EXPECT_FALSE(app::WindowOptions::parse({}, error));
        unsetenv("LANTERN_DATE");
    }
}

}  // namespace
