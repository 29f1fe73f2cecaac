#include "game/shell/menus/Strings.hpp"

#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace game {
namespace {

std::filesystem::path writeTable(const std::string& name, const std::string& body) {
    const auto path = std::filesystem::temp_directory_path() / ("strings-" + name + ".json");
    std::ofstream(path) << body;
    return path;
}

TEST(Strings, PlaceholdersAreFilledByNameAndUnknownOnesStayAsWritten) {
    Strings strings;
    std::string error;
    ASSERT_TRUE(strings.load(writeTable("fill", R"({"price": "{amount}<sprite=0> for {what} {missing}", "plain": "Home"})"), error))
        << error;
    EXPECT_EQ(strings.format("price", {{"amount", "40"}, {"what", "{amount}"}}), "40<sprite=0> for {amount} {missing}");
    EXPECT_EQ(strings.format("plain", {}), "Home");
    EXPECT_EQ(strings.text("plain"), "Home");
}

TEST(Strings, AMissingKeyShowsAsItselfAndIsLoggedOnce) {
    Strings strings;
    engine::LogCapture capture;
    EXPECT_EQ(strings.text("menu.nothing"), "menu.nothing");
    EXPECT_EQ(strings.text("menu.nothing"), "menu.nothing");
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(Strings, ABrokenTableIsRefusedAndKeepsTheOneBefore) {
    Strings strings;
    std::string error;
    ASSERT_TRUE(strings.load(writeTable("good", R"({"a": "A"})"), error));
    const unsigned revision = strings.revision();
    for (const char* body : {"[1, 2]", R"({"a": 3})", "{", ""}) {
        EXPECT_FALSE(strings.load(writeTable("bad", body), error)) << body;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(strings.setLanguage("../en"));
    EXPECT_EQ(strings.text("a"), "A");
    EXPECT_EQ(strings.revision(), revision);
}

TEST(Strings, TheEnglishTableOfTheContentLoads) {
    Strings strings;
    ASSERT_TRUE(strings.setLanguage("en"));
    EXPECT_EQ(strings.text("gameover.continue"), "Continue?");
}

}  // namespace
}  // namespace game
