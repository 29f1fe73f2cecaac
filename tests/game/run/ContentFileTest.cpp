// Damaged content as a modder or a broken install leaves it: every loader refuses a folder or a
// pipe in place of its file with a message naming it (no abort, no wait), refuses numbers no
// setting can hold, and the wheel and the levels refuse data that would play forever.
#include "game/items/NotesDataFile.hpp"
#include "game/missions/MissionDataFile.hpp"
#include "game/powerups/SkillDataFile.hpp"
#include "game/run/ContentFile.hpp"
#include "game/run/GameDataLoader.hpp"
#include "game/text/Strings.hpp"
#include "game/store/BoardDataFile.hpp"
#include "game/store/CharacterDataFile.hpp"
#include "game/store/WheelDataFile.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>

using namespace game;

namespace {

// Each loader as the game calls it: whether it loaded, and its message.
using Loader = std::function<bool(const std::filesystem::path&, std::string&)>;

template <class Data>
Loader loaderOf() {
    return [](const std::filesystem::path& file, std::string& error) { return Data::load(file.string(), error).has_value(); };
}

struct Named {
    const char* file;
    Loader load;
};

const Named loaders[] = {
    {"boards.json", loaderOf<BoardDataFile>()},
    {"characters.json", loaderOf<CharacterDataFile>()},
    {"missions.json", loaderOf<MissionDataFile>()},
    {"notes.json", loaderOf<NotesDataFile>()},
    {"skills.json", loaderOf<SkillDataFile>()},
    {"wheel.json", loaderOf<WheelDataFile>()},
    {"strings/en.json", [](const std::filesystem::path& f, std::string& e) { return Strings().load(f, e); }},
    {"strings/ar.json", [](const std::filesystem::path& f, std::string& e) { return Strings().load(f, e); }},
    {"game.json", [](const std::filesystem::path& f, std::string& e) { return GameDataLoader::loadGame(f, e) != nullptr; }},
    {"levels/level-1.json",
     [](const std::filesystem::path& f, std::string& e) { return GameDataLoader::loadLevel(f, e) != nullptr; }},
};

const std::filesystem::path shipped = std::filesystem::path(PROJECT_SOURCE_DIR) / "content";

}  // namespace

TEST(ContentFiles, AFolderOrAPipeInPlaceOfAnyFileIsRefusedByName) {
    for (const Named& loader : loaders) {
        SCOPED_TRACE(loader.file);
        std::string error;
        ASSERT_TRUE(loader.load(shipped / loader.file, error)) << error;
        for (const char* kind : {"folder", "pipe"}) {
            SCOPED_TRACE(kind);
            const engine::testing::TemporaryDirectory directory;
            const std::filesystem::path file = directory.path() / std::filesystem::path(loader.file).filename();
            if (std::string(kind) == "folder") std::filesystem::create_directory(file);
            else ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
            error.clear();
            EXPECT_FALSE(loader.load(file, error));
            EXPECT_EQ(error, file.string() + ": not a regular file");
        }
    }
}

// Each shipped file with one value changed, as a modder might: what the loader and the checks
// that the game runs on load make of it.
TEST(ContentFiles, NumbersOutOfRangeAndDataThatCannotPlayAreRefused) {
    const engine::testing::TemporaryDirectory directory;
    auto edited = [&](const char* name, const std::function<void(nlohmann::json&)>& edit) {
        std::ifstream in(shipped / name);
        nlohmann::json document = nlohmann::json::parse(in);
        edit(document);
        const std::filesystem::path file = directory.path() / std::filesystem::path(name).filename();
        std::ofstream(file) << document.dump();
        return file;
    };
    struct Case {
        const char* what;
        std::function<std::string()> verdict;
        const char* wanted;
    };
    auto wheel = [&](const std::function<void(nlohmann::json&)>& edit) {
        return [&, edit] {
            std::string error;
            const auto data = WheelDataFile::load(edited("wheel.json", edit).string(), error);
            return data ? data->validate(8) : error;
        };
    };
    const Case cases[] = {
        {"wheel base speed 0", wheel([](nlohmann::json& j) { j["baseSpeed"] = 0; }),
         "baseSpeed must be above 1 and at most 360 degrees a frame"},
        {"wheel base speed -5", wheel([](nlohmann::json& j) { j["baseSpeed"] = -5; }),
         "baseSpeed must be above 1 and at most 360 degrees a frame"},
        {"wheel base speed 1e300", wheel([](nlohmann::json& j) { j["baseSpeed"] = 1e300; }), "out of range"},
        {"wheel base speed 1e9", wheel([](nlohmann::json& j) { j["baseSpeed"] = 1e9; }),
         "baseSpeed must be above 1 and at most 360 degrees a frame"},
        {"wheel full spins -3", wheel([](nlohmann::json& j) { j["fullSpinsAmount"] = -3; }),
         "fullSpinsAmount must lie between 0 and 100"},
        {"wheel full spins INT_MAX", wheel([](nlohmann::json& j) { j["fullSpinsAmount"] = 2147483647; }),
         "fullSpinsAmount must lie between 0 and 100"},
        {"wheel prize -1000", wheel([](nlohmann::json& j) { j["prizes"][2]["coinsAmount"] = -1000; }),
         "a prize must not be negative"},
        {"wheel with seven prizes", wheel([](nlohmann::json& j) { j["prizes"].erase(7); }),
         "the wheel has 8 segments but only 7 prizes"},
        {"wheel speed as text", wheel([](nlohmann::json& j) { j["baseSpeed"] = "fast"; }), "wheel.json"},
        {"the shipped wheel", wheel([](nlohmann::json&) {}), ""},
        {"board price 1e300",
         [&] {
             std::string error;
             BoardDataFile::load(edited("boards.json", [](nlohmann::json& j) { j["boards"][1]["price"] = 1e300; }).string(),
                                 error);
             return error;
         },
         "out of range"},
        {"character price 1e300",
         [&] {
             std::string error;
             CharacterDataFile::load(
                 edited("characters.json", [](nlohmann::json& j) { j["characters"][1]["price"] = 1e300; }).string(), error);
             return error;
         },
         "out of range"},
        {"a level of {}",
         [&] {
             std::string error;
             GameDataLoader::loadLevel(edited("levels/level-1.json", [](nlohmann::json& j) { j = nlohmann::json::object(); }),
                                       error);
             return error;
         },
         "the level level-1 has no lanes"},
        {"a level with empty lanes",
         [&] {
             std::string error;
             GameDataLoader::loadLevel(
                 edited("levels/level-1.json", [](nlohmann::json& j) { j["laneDefinitions"] = nlohmann::json::array(); }),
                 error);
             return error;
         },
         "has no lanes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string verdict = c.verdict();
        if (std::string(c.wanted).empty()) EXPECT_EQ(verdict, "");
        else EXPECT_NE(verdict.find(c.wanted), std::string::npos) << verdict;
    }
}

// The one routine every loader reads through: each kind of fault is reported after the file's
// name, a document that does not parse with the place where it stops.
TEST(ContentFiles, EveryFaultOfAFileIsReportedWithItsNameAndTheParsersPlace) {
    const engine::testing::TemporaryDirectory directory;
    const std::filesystem::path file = directory.path() / "data.json";
    const auto reader = [](const nlohmann::json& json) {
        if (json.at("count").get<int>() < 0) throw ContentFile::Fault("count must not be negative");
        return json.at("count").get<int>();
    };
    struct Case {
        const char* text;
        std::string wanted;
    };
    const Case cases[] = {
        {R"({"count": 4})", ""},
        {"{\n  \"count\": 4,\n}", ": not valid JSON at line 3, column 1: syntax error"},
        {"{ not json", ": not valid JSON at line 1, column 4: syntax error"},
        {"", ": not valid JSON at line 1, column 1: syntax error"},
        {R"({"count": 1e500})", ": not valid JSON: number overflow"},
        {R"({"count": 4000000000})", ": the number 4000000000 is out of range"},
        {R"({"count": -1})", ": count must not be negative"},
        {R"({"count": "four"})", ": [json.exception.type_error.302] type must be number, but is string"},
        {R"({"total": 4})", ": [json.exception.out_of_range.403] key 'count' not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(file) << c.text;
        std::string error;
        const std::optional<int> count = ContentFile::load(file, error, reader);
        if (c.wanted.empty()) {
            ASSERT_TRUE(count) << error;
            EXPECT_EQ(*count, 4);
            continue;
        }
        EXPECT_FALSE(count);
        EXPECT_EQ(error.substr(0, file.string().size() + c.wanted.size()), file.string() + c.wanted) << error;
    }
}
