/*
 * Checks that a scripted run can be replayed exactly and that bad scripts and options are refused.
 * A small component mixes random numbers, frame time and pointer input into its position and
 * publishes it through the state report, so a difference in them shows in the runner's last
 * snapshot. Input scripts are played from temporary files, parsed directly for their error
 * messages, and handed to the built runner program, whose exit status is checked.
 */
#include "engine/core/HeadlessRunner.hpp"

#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// Drifts by random steps, jumps when the pointer is pressed and reports where it is.
class Drifter : public Component {
protected:
    void awake() override {
        // The callback captures this component, so onDestroy has to take it out again by its
        // token.
        token = engine().stateReport().add("drifter", [this] {
            const glm::vec3 p = transform().position();
            return nlohmann::json{{"x", p.x}, {"y", p.y}, {"presses", presses}};
        });
    }
    void onDestroy() override { engine().stateReport().remove(token); }
    void update() override {
        glm::vec3 p = transform().localPosition();
        p.x += engine().random().range(-1.0f, 1.0f) * engine().time().deltaTime();
        if (engine().input().pointerPressedThisFrame()) {
            ++presses;
            p.y += engine().input().pointerPosition().y * 0.01f;
        }
        transform().setLocalPosition(p);
    }

private:
    std::uint64_t token = 0;
    int presses = 0;
};

// Each call builds its own engine, so equal snapshots must come from the seed and the script, not
// from state left over by an earlier run.
nlohmann::json play(std::uint64_t seed, const std::string& inputs) {
    Engine engine;
    engine.registerScene("Drift", [](Engine& e) { e.scene().createObject("drifter").addComponent<Drifter>(); });
    RunnerOptions options;
    options.scene = "Drift";
    options.seed = seed;
    options.frames = 300;
    options.inputsPath = inputs;
    HeadlessRunner runner(engine, options);
    std::string error;
    EXPECT_TRUE(runner.run(error)) << error;
    return runner.lastSnapshot();
}

// Test programs run in parallel (and beside other checkouts), so every file goes into a
// directory of this process's own.
std::string writeTemp(const std::string& name, const std::string& text) {
    static engine::testing::TemporaryDirectory directory;
    const auto path = directory.path() / name;
    std::ofstream(path) << text;
    return path.string();
}

TEST(HeadlessRunner, TheSameSeedInputsAndFrameTimeReplayBitForBit) {
    const std::string inputs = writeTemp("runner-inputs.txt", "# two taps\n0.5 press 10 200\n0.6 release 10 200\n"
                                                              "2.0 press 10 50\n2.0 release 10 50\n");
    const auto a = play(3, inputs);
    const auto b = play(3, inputs);
    EXPECT_EQ(a.dump(), b.dump());
    EXPECT_EQ(a["drifter"]["presses"], 2);
    EXPECT_NE(a.dump(), play(4, inputs).dump());
}

TEST(HeadlessRunner, BadInputStopsWithAMessageNamingTheFileAndLine) {
    struct Case {
        std::string script;
        std::string message;
    };
    const std::vector<Case> cases{
        {"0.1 press 1\n", ":1: expected x and y after press"},
        {"\n# ok\n0.2 jump\n", ":3: unknown event \"jump\""},
        {"soon press 1 2\n", ":1: expected a time"},
        {"0.1 key sideways\n", ":1: unknown key \"sideways\""},
        {"0.1 move 1 2 3\n", ":1: unexpected \"3\""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.script, "moves.txt", error)) << c.script;
        EXPECT_NE(error.find("moves.txt" + c.message), std::string::npos) << error;
    }
}

int runBinary(const std::string& args) {
    const std::string command = std::string(PROJECT_BINARY_DIR) + "/app/runner " + args + " >/dev/null 2>&1";
    // The result is a packed wait status; a command that did not exit normally gives -1, which no
    // expectation matches.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Exit status 1 stands for a script or scene that cannot be used, 2 for a command line that cannot
// be understood, such as a word for a number or an unknown option.
TEST(HeadlessRunner, TheProgramExitsNonZeroOnBadInput) {
    const std::string bad = writeTemp("runner-bad.txt", "0.1 press nowhere\n");
    EXPECT_EQ(runBinary("--frames 5"), 0);
    EXPECT_EQ(runBinary("--inputs /no/such/file"), 1);
    EXPECT_EQ(runBinary("--inputs " + bad), 1);
    EXPECT_EQ(runBinary("--scene Nowhere"), 1);
    EXPECT_EQ(runBinary("--frames many"), 2);
    EXPECT_EQ(runBinary("--wings 2"), 2);
}

}  // namespace
