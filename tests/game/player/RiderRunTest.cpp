// Whole runs of the "Game" scene on a level of our own: every piece after the first holds a
// wall to jump, a bar to crouch under, a full wall to steer around and a ramp onto a raised
// top, at a constant speed, so an input script can meet them at known times. With the script
// the rider passes three pieces; without it the run ends at the first wall.
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/HeadlessRunner.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/backend/ServerComponent.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameDataFile.hpp"
#include "game/run/LevelDataFile.hpp"
#include "game/run/LevelManager.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/scenes/RiderTemplates.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

using namespace game;

constexpr float speed = 8.0f;
constexpr double startAt = 0.2;
// A swipe fires on its second move sample, this long after its press.
constexpr double swipeLag = 0.067;
constexpr int pieceLength = 45;

std::string lane(std::initializer_list<std::pair<int, const char*>> at) {
    std::vector<std::string> tokens(pieceLength, "-");
    for (const auto& [slot, token] : at) tokens[static_cast<std::size_t>(slot)] = token;
    std::string out;
    for (std::size_t i = 0; i < tokens.size(); ++i) out += (i ? " " : "") + tokens[i];
    return out;
}

// Left lane: a ramp at 30 onto a raised top from 34 to 40. Middle lane: a low wall at 8, a
// high bar at 18, a full wall at 28. Right lane: coins only. The rider leaves the top
// by its end and goes back to the middle lane on the ground.
std::shared_ptr<GameDataFile> trackData() {
    auto level = std::make_shared<LevelDataFile>();
    level->name = "rider-track";
    level->speedIncrementBy = 0.0f;
    level->maximumSpeed = speed;
    level->chancesOfGettingCoins = 10;
    level->chancesOfReplacingCoinSegmentWithSkill = 0;
    Lanes lanes{{lane({{30, "4"}, {31, "4"}, {32, "4"}, {33, "4"}, {34, "5"}, {35, "5"}, {36, "5"}, {37, "5"}, {38, "5"}, {39, "5"}}),
                 lane({{8, "1"}, {18, "2"}, {28, "0"}}), lane({})}};
    for (World w : {World::Desert, World::River, World::Village}) level->laneDefinitions.push_back(VariableLanes{w, {lanes}});
    auto data = std::make_shared<GameDataFile>();
    data->levels.push_back(level);
    data->scoreColors = {glm::vec4(1.0f)};
    data->FanousGenerationTimeInterval = 1000.0f;
    data->eventCollectableTimeInterval = 1000.0f;
    data->switchSkinEvery = 1000000;
    data->incrementLevelEvery = 1000000.0f;
    return data;
}

// When slot p of piece k is `ahead` units in front of the rider, the first piece at 22.
double when(int piece, int slot, float ahead) {
    return startAt + (2.0 + pieceLength * piece + slot - ahead) / speed;
}

struct Move {
    double at;
    const char* swipe;
};

std::vector<Move> steering(int pieces) {
    std::vector<Move> moves;
    for (int k = 1; k <= pieces; ++k) {
        moves.push_back({when(k, 8, 2.4f), "up"});
        moves.push_back({when(k, 18, 2.5f), "down"});
        moves.push_back({when(k, 28, 4.0f), "left"});
        moves.push_back({when(k + 1, 2, 0.0f), "right"});
    }
    return moves;
}

class RiderRun : public ::testing::Test {
protected:
    void SetUp() override {
        MyUtilities::useStores(preferences, credentials);
        const auto data = trackData();
        engine.registerScene("RiderTrack", [data](engine::Engine& e) { buildGameScene(e, data); });
    }

    // Plays the track with these swipes and gives the rider's dump of every frame.
    nlohmann::json play(const std::vector<Move>& moves, double seconds) {
        std::ostringstream script;
        script << startAt << " button StartArea\n";
        for (const Move& m : moves) script << (m.at - swipeLag) << " swipe " << m.swipe << '\n';
        const std::string inputs = (directory.path() / "moves.txt").string();
        const std::string dump = (directory.path() / "dump.json").string();
        std::ofstream(inputs) << script.str();
        engine::RunnerOptions options;
        options.scene = "RiderTrack";
        options.frames = static_cast<std::uint64_t>(seconds * 60.0);
        options.inputsPath = inputs;
        options.dumpPath = dump;
        options.dumpEvery = 1;
        engine::HeadlessRunner runner(engine, options);
        std::string error;
        EXPECT_TRUE(runner.run(error)) << error;
        std::ifstream in(dump);
        return nlohmann::json::parse(in);
    }

    engine::testing::TemporaryDirectory directory;
    engine::PreferenceStore preferences{directory.path()};
    engine::CredentialStore credentials{directory.path(), engine::CredentialStore::Backend::File};
    engine::Engine engine;
};

TEST_F(RiderRun, TheScriptedRiderPassesEveryObstacleAndEveryFrameLooksRight) {
    const int pieces = 3;
    const auto moves = steering(pieces);
    const double survive = when(pieces + 1, 6, 0.0f);
    const auto frames = play(moves, survive + 0.5);
    const RiderSettings settings;

    std::size_t next = 0;
    bool sawJump = false, sawCrouch = false, sawTop = false;
    for (const auto& f : frames) {
        const auto& r = f["rider"];
        const double t = f["time"].get<double>();
        const int laneIndex = r["lane"].get<int>();
        const float x = r["position"][0].get<float>(), y = r["position"][1].get<float>();
        ASSERT_GE(laneIndex, 0);
        ASSERT_LE(laneIndex, 2);
        ASSERT_GE(x, settings.laneLeft - 1e-3f) << t;
        ASSERT_LE(x, settings.laneRight + 1e-3f) << t;
        ASSERT_GE(y, settings.groundY - 1e-3f) << "below the ground at " << t;
        if (t < survive) {
            ASSERT_FALSE(f["scroller"]["gameOver"].get<bool>()) << "died at " << t;
        }
        sawJump |= r["jumping"].get<bool>() && y > settings.groundY + 0.5f;
        sawCrouch |= r["animation"] == "crouch";
        sawTop |= r["ground"] == "GroundUp" && y > settings.climbingY - 0.1f;
        // Just before each move the rider is back on a floor: no jump still in the air.
        while (next < moves.size() && t + 1.0 / 60.0 >= moves[next].at - swipeLag) {
            EXPECT_FALSE(r["jumping"].get<bool>()) << "before " << moves[next].swipe << " at " << t;
            const float floor = r["floor"].get<float>();
            EXPECT_NEAR(y, floor, 0.05f) << "before " << moves[next].swipe << " at " << t;
            ++next;
        }
    }
    EXPECT_EQ(next, moves.size());
    EXPECT_TRUE(sawJump);
    EXPECT_TRUE(sawCrouch);
    EXPECT_TRUE(sawTop) << "never rode the raised top";
}

TEST_F(RiderRun, WithoutInputTheRunEndsOnceAtTheFirstWall) {
    const auto frames = play({}, when(1, 8, -3.0f));
    double diedAt = -1.0;
    for (const auto& f : frames)
        if (diedAt < 0.0 && f["scroller"]["gameOver"].get<bool>()) diedAt = f["time"].get<double>();
    EXPECT_NEAR(diedAt, when(1, 8, 0.35f), 0.05);
    const LevelManager& level = *LevelManager::Instance;
    ASSERT_NE(level.lastObstacleCollided, nullptr);
    EXPECT_EQ(level.lastObstacleCollided->tag(), "Obstacle_Down");
    EXPECT_EQ(frames.back()["rider"]["animation"], "death");
    EXPECT_EQ(MyUtilities::getPlayedGames(), 1);
    EXPECT_EQ(MyUtilities::getBestScore(), level.score);
    EXPECT_EQ(MyUtilities::getCoins(), level.coins);
    ASSERT_NE(ServerComponent::Instance, nullptr);
    const auto& byPath = ServerComponent::Instance->requestsByPath();
    ASSERT_TRUE(byPath.contains("/api/v1/user/score"));
    EXPECT_EQ(byPath.find("/api/v1/user/score")->second.sent, 2) << "one game over, two boards";
}

}  // namespace
