#include "game/text/Strings.hpp"

#include "engine/core/Log.hpp"
#include "game/run/GameDataLoader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace game {
namespace {

std::filesystem::path writeTable(const std::string& name, const std::string& body) {
    const auto path = std::filesystem::temp_directory_path() / ("strings-" + name + ".json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is returned. A repeated name overwrites the earlier table.
    std::ofstream(path) << body;
    return path;
}

TEST(Strings, PlaceholdersAreFilledByNameAndUnknownOnesStayAsWritten) {
    Strings strings;
    std::string error;
    ASSERT_TRUE(strings.load(writeTable("fill", R"({"price": "{amount}<sprite=0> for {what} {missing}", "plain": "Home"})"), error))
        << error;
    // The value given for {what} looks like a placeholder itself and must come out untouched, so
    // filling is a single pass that does not rescan inserted text.
    EXPECT_EQ(strings.format("price", {{"amount", "40"}, {"what", "{amount}"}}), "40<sprite=0> for {amount} {missing}");
    EXPECT_EQ(strings.format("plain", {}), "Home");
    EXPECT_EQ(strings.text("plain"), "Home");
}

TEST(Strings, AMissingKeyShowsAsItselfAndIsLoggedOnce) {
    Strings strings;
    engine::LogCapture capture;
    EXPECT_EQ(strings.text("menu.nothing"), "menu.nothing");
    EXPECT_EQ(strings.text("menu.nothing"), "menu.nothing");
    // Texts may be asked for again and again, so the second miss must return the key without
    // adding a log line.
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(Strings, ABrokenTableIsRefusedAndKeepsTheOneBefore) {
    Strings strings;
    std::string error;
    ASSERT_TRUE(strings.load(writeTable("good", R"({"a": "A"})"), error));
    const unsigned revision = strings.revision();
    // In order: a top level that is not an object, a value that is not a string, cut-off JSON and
    // an empty file.
    for (const char* body : {"[1, 2]", R"({"a": 3})", "{", ""}) {
        EXPECT_FALSE(strings.load(writeTable("bad", body), error)) << body;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(strings.setLanguage("../en"));
    EXPECT_EQ(strings.text("a"), "A");
    // An unchanged revision shows that failed loads do not pass for a change of table.
    EXPECT_EQ(strings.revision(), revision);
}

TEST(Strings, TheEnglishTableOfTheContentLoads) {
    Strings strings;
    ASSERT_TRUE(strings.setLanguage("en"));
    EXPECT_EQ(strings.text("gameover.continue"), "Continue?");
}


// What the code fills in or draws inside a text: its {name} placeholders and <sprite=N> tags.
std::multiset<std::string> fillings(const std::string& text) {
    // A multiset ignores order but counts repeats: "{a} {b}" equals "{b} {a}", while "{a} {a}"
    // differs from "{a}".
    std::multiset<std::string> found;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char* close = text[at] == '{' ? "}" : text.compare(at, 8, "<sprite=") == 0 ? ">" : nullptr;
        if (!close) continue;
        const std::size_t end = text.find(close, at);
        // An opening without its close ends the scan, so tags after it are not collected either.
        if (end == std::string::npos) break;
        found.insert(text.substr(at, end - at + 1));
        // Continues after the closing sign. In "{amount}<sprite=0>" the first piece spans 0 to 7,
        // and the next round starts at 8 with the sprite tag.
        at = end;
    }
    return found;
}

TEST(Strings, EveryLanguageHasTheKeysPlaceholdersAndSpriteTagsOfTheEnglishTable) {
    Strings english;
    ASSERT_TRUE(english.setLanguage("en"));
    int languages = 0;
    for (const auto& file : std::filesystem::directory_iterator(GameDataLoader::contentDirectory() / "strings")) {
        if (file.path().extension() != ".json" || file.path().stem() == "en") continue;
        ++languages;
        SCOPED_TRACE(file.path().filename().string());
        Strings other;
        std::string error;
        ASSERT_TRUE(other.load(file.path(), error)) << error;
        for (const auto& [key, text] : english.entries()) {
            const auto found = other.entries().find(key);
            if (found == other.entries().end()) {
                // A non-fatal failure lets one run list all the missing keys, and the continue
                // keeps the end iterator from being dereferenced.
                ADD_FAILURE() << "no text for " << key;
                continue;
            }
            EXPECT_EQ(fillings(found->second), fillings(text)) << key;
        }
        for (const auto& [key, text] : other.entries())
            EXPECT_TRUE(english.entries().contains(key)) << key << " is not in the English table";
    }
    // Without this, a directory holding just the English table would pass with nothing compared.
    EXPECT_GE(languages, 1) << "no second language in the content";
}

}  // namespace
}  // namespace game
