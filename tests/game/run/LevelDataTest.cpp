// The data assets: lane strings and their validation messages, the builder, the level, skin
// and colour counters, the variant index, loading from files and the validate-data command.
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "game/run/DataNumbers.hpp"
#include "game/run/GameDataFile.hpp"
#include "game/run/GameDataLoader.hpp"
#include "game/run/LaneBuilder.hpp"
#include "tests/game/run/RunFixture.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

using namespace game;
using runtest::lane;

namespace {

// Puts the lanes under test after a sound variant, so the expected messages say definition 0 and
// variant 1, which shows that the index is counted and not fixed at 0.
LevelDataFile levelWith(std::vector<std::string> lanes) {
    LevelDataFile level;
    level.laneDefinitions.push_back(VariableLanes{World::Desert, {Lanes{{lane(), lane(), lane()}}, Lanes{std::move(lanes)}}});
    return level;
}

TEST(LaneBuilder, WritesItemsAsTokens) {
    EXPECT_EQ(LaneBuilder::getItemString(LaneItems::Coin), "-");
    EXPECT_EQ(LaneBuilder::getItemString(LaneItems::FullWall), "0");
    EXPECT_EQ(LaneBuilder::getItemString(LaneItems::ChickenOne), "9");
    LaneBuilder builder;
    // No items give an empty string. With items, single spaces go between the tokens and none at
    // the end, a form the element count of the validation relies on.
    builder.generateLane();
    EXPECT_EQ(builder.resultingLane, "");
    builder.lane = {LaneItems::Coin, LaneItems::Ramp, LaneItems::Ramp};
    builder.generateLane();
    EXPECT_EQ(builder.resultingLane, "- 4 4");
}

TEST(LevelValidation, ReportsTheFirstFaultWithItsExactMessage) {
    const std::string ok = lane();
    // Drops the first one-character token and its space, leaving 44 of the 45 elements.
    std::string fortyFour = ok.substr(2);
    struct Case {
        std::vector<std::string> lanes;
        std::string message;
    };
    // The checks stop at the first fault in lane order, so the 44-element lane 1 is reported and
    // the 99 in lane 2 is not. A star is accepted after 6 and 28 but not after 5, and 31 is the
    // highest number accepted here while 32 is refused. Numbers appear bare in the message, while
    // text that is not a plain number is quoted.
    const Case cases[] = {
        {{ok, ok, ok}, ""},
        {{lane({{3, "6*"}, {4, "28*"}, {5, "28"}, {6, "31"}, {7, "0"}}), ok, ok}, ""},
        {{ok, ok}, "Lane Definition: 0 Lane Variable: 1 Lanes number should be 3"},
        {{ok, fortyFour, lane({{0, "99"}})}, "Lane Definition: 0 Lane Variable: 1 Lane number: 1 Lane should have 45 elements, this lane has 44"},
        {{ok, ok, lane({{10, "32"}})}, "Lane Definition: 0 Lane Variable: 1 Lane number: 2 Lane has an invalid obstacle: 32"},
        {{lane({{1, "-1"}}), ok, ok}, "Lane Definition: 0 Lane Variable: 1 Lane number: 0 Lane has an invalid obstacle: -1"},
        {{lane({{1, "x"}}), ok, ok}, "Lane Definition: 0 Lane Variable: 1 Lane number: 0 Lane has an invalid obstacle: \"x\""},
        {{lane({{1, "5*"}}), ok, ok}, "Lane Definition: 0 Lane Variable: 1 Lane number: 0 Lane has an invalid obstacle: \"5*\""},
        {{ok + " -", ok, ok}, "Lane Definition: 0 Lane Variable: 1 Lane number: 0 Lane should have 45 elements, this lane has 46"},
    };
    for (const Case& c : cases) EXPECT_EQ(levelWith(c.lanes).validate(), c.message);
}

TEST(GameValidation, NamesTheLevelAndChecksWhatThePlayNeeds) {
    auto data = runtest::oneLevel({{World::Desert, Lanes{{lane(), lane(), lane()}}}});
    // The fault sits in the second level, so the prefix has to be the name of that level and not
    // of the first.
    auto second = std::make_shared<LevelDataFile>(levelWith({lane(), lane()}));
    second->name = "hard";
    data->levels.push_back(second);
    EXPECT_EQ(data->validate(), "hard : Lane Definition: 0 Lane Variable: 1 Lanes number should be 3");
    data->levels.pop_back();
    // validate() looks at the lanes that exist, while validateRequirements() also asks whether
    // each needed world can be played. The same data can therefore pass the first and fail the
    // second.
    EXPECT_EQ(data->validate(), "");
    EXPECT_EQ(data->validateRequirements(), "test-level : World River has no Lane Definition");
    // A definition without variants does not count as a playable world. Village is still missing
    // at this point too, but the empty definition is reported first.
    data->levels[0]->laneDefinitions.push_back(VariableLanes{World::River, {}});
    EXPECT_EQ(data->validateRequirements(), "test-level : Lane Definition: 1 has no Lane Variables");
    data->levels[0]->laneDefinitions[1].variableLanes.push_back(Lanes{{lane(), lane(), lane()}});
    data->levels[0]->laneDefinitions.push_back(VariableLanes{World::Village, {Lanes{{lane(), lane(), lane()}}}});
    EXPECT_EQ(data->validateRequirements(), "");
    data->scoreColors.clear();
    EXPECT_EQ(data->validateRequirements(), "The game data has no score colors");
}

TEST(GameData, ColoursChangeOnlyPastTheStepAndCycle) {
    GameDataFile data;
    data.scoreColors = {glm::vec4(1, 0, 0, 1), glm::vec4(0, 1, 0, 1), glm::vec4(0, 0, 1, 1)};
    data.ChangeColorEvery = 100;
    data.init();
    // The step must be exceeded: a total of 100 is not enough, 100.5 is. init() leaves the index
    // at -1, so the first change lands on colour 0.
    EXPECT_FALSE(data.updateColor(100.0f));
    EXPECT_TRUE(data.updateColor(0.5f));
    EXPECT_EQ(data.colorIndex, 0);
    // Each 101 passes the step by itself, so the index goes 0, 1, 2 and back to 0.
    EXPECT_TRUE(data.updateColor(101.0f));
    EXPECT_TRUE(data.updateColor(101.0f));
    EXPECT_TRUE(data.updateColor(101.0f));
    EXPECT_EQ(data.colorIndex, 0);
    EXPECT_EQ(data.getCurrentScoreColor(), glm::vec4(1, 0, 0, 1));
}

TEST(GameData, LevelsAdvanceOnceAndSkinsToggle) {
    GameDataFile data;
    data.levels = {std::make_shared<LevelDataFile>(), std::make_shared<LevelDataFile>()};
    data.incrementLevelEvery = 10.0f;
    data.switchSkinEvery = 4;
    data.init();
    // Here reaching the threshold is enough: 9 + 1 = 10 advances the level, unlike the colours,
    // which need more than their step.
    EXPECT_FALSE(data.incrementToNextLevel(9.0f));
    EXPECT_TRUE(data.incrementToNextLevel(1.0f));
    EXPECT_EQ(data.index, 1);
    // The last level is final: further distance neither wraps to the first level nor moves the
    // index past the end.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(data.incrementToNextLevel(100.0f));
    EXPECT_EQ(&data.getCurrentLevel(), data.levels[1].get());
    // 3.5 + 0.5 = 4 meets switchSkinEvery exactly, which toggles the skin and clears the counter.
    EXPECT_FALSE(data.incrementSkinCounter(3.5f));
    EXPECT_TRUE(data.incrementSkinCounter(0.5f));
    EXPECT_EQ(data.currentSkin, WorldSkin::Night);
    EXPECT_EQ(data.switchSkinCounter, 0.0f);
    // The object outlives a run, so init() has to undo what the run changed: skin, colour and
    // level index.
    data.init();
    EXPECT_EQ(data.currentSkin, WorldSkin::Day);
    EXPECT_EQ(data.colorIndex, -1);
    EXPECT_EQ(data.index, 0);
}

TEST(GameData, NoLevelsPlaysAFallbackLevelAndLogs) {
    engine::LogCapture log;
    GameDataFile data;
    // With an empty list there is nothing to index, so a level without lane definitions is
    // returned and the problem goes to the log.
    EXPECT_EQ(data.getCurrentLevel().laneDefinitions.size(), 0u);
    EXPECT_TRUE(log.contains("no level"));
}

TEST(LevelData, AWorldInTwoDefinitionsDrawsFromBothAndRepeatedInitKeepsThat) {
    LevelDataFile level;
    level.laneDefinitions.push_back(VariableLanes{World::River, {Lanes{{"a"}}, Lanes{{"b"}}}});
    level.laneDefinitions.push_back(VariableLanes{World::Desert, {Lanes{{"x"}}}});
    level.laneDefinitions.push_back(VariableLanes{World::River, {Lanes{{"c"}}}});
    level.init();
    // A second init() must rebuild the map and not append to it, or River would hold 6 variants
    // instead of 3.
    level.init();
    ASSERT_EQ(level.lanesMap[World::River].size(), 3u);
    engine::Random random(7);
    std::map<std::string, int> seen;
    for (int i = 0; i < 3000; ++i) ++seen[level.getRandomVariableLanes(World::River, random).lanes[0]];
    // 3000 draws over 3 variants give about 1000 each. Picking a definition first and then a
    // variant would give "c" about 1500 and the others 750, well outside the tolerance of 120. The
    // fixed seed keeps the result repeatable.
    for (const char* name : {"a", "b", "c"}) EXPECT_NEAR(seen[name], 1000, 120) << name;
    // A world without a definition gets the shared empty layout itself, so its address is compared
    // and not just its content.
    EXPECT_EQ(&level.getRandomVariableLanes(World::Village, random), &LevelDataFile::emptyLanes());
}

TEST(LevelData, EmptyLanesAreThreeLanesOf45Dashes) {
    const Lanes& empty = LevelDataFile::emptyLanes();
    ASSERT_EQ(empty.lanes.size(), 3u);
    // 45 one-character tokens and the 44 spaces between them make 89 characters.
    for (const auto& l : empty.lanes) EXPECT_EQ(l.size(), 89u);
}

TEST(LevelData, AWorldWithNoVariantsPlaysTheEmptyLayoutAndLogs) {
    LevelDataFile level;
    // The world has a definition here, but its list is empty, so a random index would have nothing
    // to pick from.
    level.laneDefinitions.push_back(VariableLanes{World::Village, {}});
    level.init();
    engine::LogCapture log;
    engine::Random random(1);
    EXPECT_EQ(&level.getRandomVariableLanes(World::Village, random), &LevelDataFile::emptyLanes());
    EXPECT_TRUE(log.contains("has no lane variants"));
}

// Writes small data files into a temporary folder and reads them through the loader or the
// validate-data tool. The JSON helpers nest: variant() goes into world(), and world() into
// levelJson().
class DataFiles : public ::testing::Test {
protected:
    // Its own directory: test cases run in parallel processes.
    engine::testing::TemporaryDirectory temporary;
    // Declared after the directory object, since it is initialised from that object's path.
    std::filesystem::path dir = temporary.path();
    void SetUp() override { std::filesystem::create_directories(dir / "levels"); }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before anything reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    // Runs validate-data and gives its exit code and standard output.
    std::pair<int, std::string> validate(const std::string& file) {
        // Error output is merged into the captured text, so an expected empty string means silence
        // on both streams.
        const std::string command = std::string(PROJECT_BINARY_DIR) + "/tools/validate-data " + (dir / file).string() + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        // pclose() waits for the tool to end and returns a wait status, from which WEXITSTATUS
        // takes the exit code.
        const int status = pclose(pipe);
        return {WEXITSTATUS(status), out};
    }
    std::string levelJson(const std::string& worlds) { return R"({"name": "L1", "laneDefinitions": [)" + worlds + "]}"; }
    std::string world(const char* name, const std::string& lanes) {
        return std::string(R"({"type": ")") + name + R"(", "variableLanes": [)" + lanes + "]}";
    }
    // Only the first lane is given, the other two are default ones, so a planted fault is always
    // reported in lane 0.
    std::string variant(const std::string& a) { return "[\"" + a + "\", \"" + lane() + "\", \"" + lane() + "\"]"; }
};

TEST_F(DataFiles, TheLoaderReadsLevelsAndNamesFaultyFiles) {
    // Level paths are relative to the folder of the game file, not to the working directory.
    write("game.json", R"({"scoreColors": [[1, 1, 1, 1]], "levels": ["levels/one.json"], "initialRevivalCost": 7})");
    write("levels/one.json", levelJson(world("River", variant(lane({{30, "6*"}})))));
    std::string error;
    const auto data = GameDataLoader::loadGame(dir / "game.json", error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->initialRevivalCost, 7);
    ASSERT_EQ(data->levels.size(), 1u);
    EXPECT_EQ(data->levels[0]->name, "L1");
    EXPECT_EQ(data->levels[0]->laneDefinitions[0].type, World::River);

    // From here the level file is broken in a different way each time while game.json stays the
    // same, so the error must point to the level file or the faulty value in it.
    write("levels/one.json", "{ not json");
    EXPECT_FALSE(GameDataLoader::loadGame(dir / "game.json", error));
    EXPECT_NE(error.find("one.json: not valid JSON"), std::string::npos) << error;
    write("levels/one.json", levelJson(world("Ocean", variant(lane()))));
    EXPECT_FALSE(GameDataLoader::loadGame(dir / "game.json", error));
    EXPECT_NE(error.find("unknown world \"Ocean\""), std::string::npos) << error;
    write("levels/one.json", R"({"maximumSpeed": "fast"})");
    EXPECT_FALSE(GameDataLoader::loadGame(dir / "game.json", error));
    EXPECT_NE(error.find("one.json"), std::string::npos) << error;
    EXPECT_FALSE(GameDataLoader::loadGame(dir / "missing.json", error));
    EXPECT_NE(error.find("missing.json: cannot read"), std::string::npos) << error;
    // An empty path joined to the folder gives the folder, which does exist, so a check for
    // existence alone would let it through.
    write("game.json", R"({"scoreColors": [[1, 1, 1, 1]], "levels": [""]})");
    EXPECT_FALSE(GameDataLoader::loadGame(dir / "game.json", error)) << "a level that names the folder itself";
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST_F(DataFiles, ValidateDataIsSilentWhenCleanAndPrintsTheExactMessageOtherwise) {
    // Contains the three worlds that the requirements ask for, so later faults are not hidden
    // behind a missing world.
    const std::string all = world("Desert", variant(lane())) + "," + world("River", variant(lane())) + "," +
                            world("Village", variant(lane()));
    write("game.json", R"({"scoreColors": [[1, 1, 1, 1]], "levels": ["levels/one.json"]})");
    write("levels/one.json", levelJson(all));
    EXPECT_EQ(validate("game.json"), std::make_pair(0, std::string()));

    // The faulty definition goes in front, which makes it number 0, and the complete set after it
    // leaves the obstacle as the only fault.
    write("levels/one.json", levelJson(world("Desert", variant(lane({{4, "32"}}))) + "," + all));
    EXPECT_EQ(validate("game.json"), std::make_pair(1, std::string("L1 : Lane Definition: 0 Lane Variable: 0 Lane number: 0 Lane has an invalid obstacle: 32\n")));
    write("levels/one.json", levelJson(world("Desert", variant(lane())) + "," + world("River", variant(lane()))));
    EXPECT_EQ(validate("game.json"), std::make_pair(1, std::string("L1 : World Village has no Lane Definition\n")));
    // Appended after three sound definitions, so the empty one has index 3. The world itself is
    // playable through the earlier River, yet the empty definition is still refused.
    write("levels/one.json", levelJson(all + "," + world("River", "")));
    EXPECT_EQ(validate("game.json"), std::make_pair(1, std::string("L1 : Lane Definition: 3 has no Lane Variables\n")));
    write("levels/one.json", "[1, 2");
    const auto [code, out] = validate("game.json");
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("one.json: not valid JSON"), std::string::npos) << out;
}

TEST(Content, TheShippedDataIsClean) {
    std::string error;
    // Reads the content from the source tree, so an edit to the data files is tested without a
    // copy step.
    const auto data = GameDataLoader::loadGame(std::string(PROJECT_SOURCE_DIR) + "/content/game.json", error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->validate(), "");
    EXPECT_EQ(data->validateRequirements(), "");
    ASSERT_GE(data->levels.size(), 4u);
    // Levels are compared with their predecessor: the top speed must rise strictly, while the coin
    // chance may stay equal but not grow.
    for (std::size_t i = 1; i < data->levels.size(); ++i) {
        EXPECT_GT(data->levels[i]->maximumSpeed, data->levels[i - 1]->maximumSpeed);
        EXPECT_LE(data->levels[i]->chancesOfGettingCoins, data->levels[i - 1]->chancesOfGettingCoins);
    }
    for (const auto& level : data->levels)
        for (const auto& definition : level->laneDefinitions) EXPECT_GE(definition.variableLanes.size(), 8u);
}

}  // namespace

// The loader's integers are ints, so numbers outside that range have to be found in the parsed
// document before they are converted.
TEST(DataNumbers, ANumberBeyondTheIntegerRangeIsRefusedWhereverItSits) {
    struct Case {
        const char* document;
        bool fits;
    };
    // The first two documents differ only in the last number: -3.25e9 lies below the int minimum
    // and 1e9 fits, so fractions and exponents are held to the same range. Both int limits
    // themselves are accepted, -2147483649 is one too low, and the "deep" case needs the search to
    // go through nested arrays and objects.
    for (const Case& c : {Case{R"({"a": 2147483647, "b": -2147483648, "c": [0.5, -3.25e9]})", false},
                          Case{R"({"a": 2147483647, "b": -2147483648, "c": [0.5, 1e9]})", true},
                          Case{R"({"deep": [[[{"x": 4.44444e85}]]]})", false},
                          Case{R"({"big": 18446744073709551615})", false},
                          Case{R"({"small": -2147483649})", false}}) {
        SCOPED_TRACE(c.document);
        // An empty result means that every number fits; otherwise the text describes the fault and
        // is shown on failure.
        const std::string fault = game::DataNumbers::findOutOfRange(nlohmann::json::parse(c.document));
        EXPECT_EQ(fault.empty(), c.fits) << fault;
    }
}
