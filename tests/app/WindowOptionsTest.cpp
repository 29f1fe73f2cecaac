/*
 * Checks that one command line can mix window options with server options, and that a server
 * address without a scheme is refused with an error naming the option.
 */
#include "app/window/WindowOptions.hpp"

#include <gtest/gtest.h>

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

}  // namespace
