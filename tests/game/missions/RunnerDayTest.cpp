// Launches of the headless runner on one profile: the day's missions and the gift as a player
// sees them from one start of the game to the next.
#include "engine/store/PreferenceStore.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Every launch in a test is a separate process on the same profile directory, so whatever carries
// over passes through the files there, not through memory.
class RunnerDays : public ::testing::Test {
protected:
    // The missions section of the dump after a short launch on that date.
    nlohmann::json launch(const std::string& date, const std::string& how = "option") {
        const std::string dump = (directory.path() / "state.json").string();
        const std::string profile = (directory.path() / "profile").string();
        std::string command = std::string(PROJECT_BINARY_DIR) + "/app/runner --scene Game --frames 3 --profile '" +
                              profile + "' --dump-state '" + dump + "'";
        // Any value of how other than "option" passes the date as an environment assignment in
        // front of the command, which holds for that one process.
        command = how == "option" ? command + " --date " + date : "LANTERN_DATE=" + date + " " + command;
        EXPECT_EQ(std::system((command + " > /dev/null").c_str()), 0) << command;
        std::ifstream in(dump);
        // With exceptions off, an absent or broken dump parses to a discarded value; that is no
        // object, so the caller gets a null json.
        const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
        return state.is_object() && state.contains("missions") ? state["missions"] : nlohmann::json();
    }

    engine::PreferenceStore profileStore() { return engine::PreferenceStore(directory.path() / "profile"); }

    static std::vector<std::string> ids(const nlohmann::json& missions) {
        std::vector<std::string> names;
        for (const auto& m : missions["missions"]) names.push_back(m["id"]);
        return names;
    }

    engine::testing::TemporaryDirectory directory;
};

TEST_F(RunnerDays, TheSameDayBringsBackTheMissionsWithProgressAndTheNextDayDrawsNewOnes) {
    const nlohmann::json first = launch("2027-03-01");
    ASSERT_EQ(first["missions"].size(), 3u) << first.dump();
    EXPECT_EQ(first["gift"]["claimed"], false);
    {
        // The block closes the store before the next launch opens the same profile. Mission ids
        // double as preference keys, so a 1 under each acts as saved progress.
        engine::PreferenceStore store = profileStore();
        for (const std::string& id : ids(first)) store.setInt(id, 1);
        store.setInt("Gift", 1);
    }

    const nlohmann::json again = launch("2027-03-01", "environment");
    EXPECT_EQ(ids(again), ids(first));
    // TravelDistancePerMatch is the exception: its saved 1 must come back as 0.
    for (const auto& m : again["missions"])
        EXPECT_EQ(m["progress"], m["id"] == "TravelDistancePerMatch" ? 0 : 1) << m.dump();
    EXPECT_EQ(again["gift"]["claimed"], true);

    // The test does not clear the saved values, so zeros here show that a new day starts afresh.
    const nlohmann::json next = launch("2027-03-02");
    ASSERT_EQ(next["missions"].size(), 3u);
    for (const auto& m : next["missions"]) EXPECT_EQ(m["progress"], 0) << m.dump();
    EXPECT_EQ(next["gift"]["claimed"], false);
    EXPECT_EQ(next["day"], "03 / 02 / 2027");
}

TEST_F(RunnerDays, ABadDateStopsTheRunnerWithUsage) {
    // The first has the right shape but names no calendar day; the last has a character after the
    // date.
    for (const char* bad : {"2027-02-30", "tomorrow", "2027-3-1x"}) {
        const std::string command = std::string(PROJECT_BINARY_DIR) + "/app/runner --frames 1 --date " + bad + " 2>/dev/null";
        EXPECT_NE(std::system(command.c_str()), 0) << bad;
    }
}

}  // namespace

// The runner refuses a date its clock cannot hold, or one in another shape, before it plays.
TEST(RunnerDate, ADateOutsideWhatTheClockHoldsStopsTheRunnerWithAMessage) {
    for (const char* date : {"3000-01-01", "1677-12-31", "2027-1-5", "garbage"}) {
        SCOPED_TRACE(date);
        const std::string command = std::string(PROJECT_BINARY_DIR) + "/app/runner --scene Game --frames 1 --date '" +
                                    date + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        const int status = pclose(pipe);
        EXPECT_NE(WEXITSTATUS(status), 0);
        EXPECT_NE(out.find(std::string("bad date: the date \"") + date + "\""), std::string::npos) << out;
    }
}
