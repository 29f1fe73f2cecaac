// Run records: the binary form keeps every field exactly and refuses damaged bytes; runs
// recorded through the headless runner (long steered ones that between them run every
// power-up, with a note and the Day/Night switches; deaths with a revive for lanterns and one
// for a video) play back on a fresh profile to the same end, as does a first run whose
// nickname the server took before it started; a changed record does not; the
// same runs recorded by a runner program (this build's, or another build's named by
// LANTERN_RECORDING_RUNNER) play back in this one, and the game server's verify command
// accepts them.
#include "engine/core/HeadlessRunner.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "engine/ui/UiTextInput.hpp"
#include "game/shell/menus/NicknamePanel.hpp"
#include "game/backend/ServerResponse.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/verify/RecordProfileCheck.hpp"
#include "game/verify/RunRecorder.hpp"
#include "game/verify/RunReplay.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#ifdef GAME_SERVER_BINARY
#include "server/verify/RecordVerifier.hpp"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

using game::RunEvent;
using game::RunRecord;
using game::RunRecorder;

namespace {

struct Profile {
    engine::testing::TemporaryDirectory directory;
    engine::PreferenceStore preferences{directory.path()};
    engine::CredentialStore credentials{directory.path(), engine::CredentialStore::Backend::File};
    Profile() {
        game::MyUtilities::useStores(preferences, credentials);
        // A returning player: a first entry opens the nickname panel over the menu.
        game::MyUtilities::setFirstEntry();
        game::MyUtilities::setClock([] { return std::chrono::system_clock::from_time_t(1798200000); });
    }
};

// The profile directory of a returning player, for the runner program: a first entry opens
// the nickname panel over the menu.
std::string returningProfile(const std::filesystem::path& directory) {
    engine::PreferenceStore(directory).setInt("FirstEntry", 1);
    return directory.string();
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a recording saw on its way, sampled twice a second.
struct Seen {
    std::set<std::string> skins;
    std::set<std::string> powerUps;
    int notes = 0;
};

// Plays the script on a fresh profile with the recorder on; the record of its last game over.
RunRecord record(std::uint64_t seed, const std::string& script, double seconds, std::int32_t lanterns = 0,
                 Seen* seen = nullptr) {
    Profile profile;
    if (lanterns) game::MyUtilities::setFanous(lanterns);
    engine::Engine engine;
    game::registerGameScenes(engine);
    RunRecorder recorder(engine, seed, "");
    const auto inputs = profile.directory.path() / "inputs.txt";
    std::ofstream(inputs) << script;
    engine::RunnerOptions options;
    options.seed = seed;
    options.frames = static_cast<std::uint64_t>(seconds * 60);
    options.inputsPath = inputs.string();
    engine::HeadlessRunner runner(engine, options);
    runner.setHooks({.beforeFrame = {},
                     .fed = [&](const engine::InputScript::Event& event) { recorder.note(event); },
                     .afterFrame = [&](std::uint64_t frame) {
                         recorder.afterStep();
                         if (seen && frame % 30 == 0) {
                             const auto state = engine::HeadlessRunner::snapshot(engine);
                             seen->skins.insert(state["run"]["skin"].get<std::string>());
                             for (const auto& running : state["powerups"]["running"]) seen->powerUps.insert(running["id"]);
                             seen->notes = state["items"]["notesCollected"];
                         }
                         return true;
                     }});
    std::string error;
    EXPECT_TRUE(runner.run(error)) << error;
    EXPECT_TRUE(recorder.written()) << "the run never ended";
    return recorder.current();
}

// Plays the record back on a profile of its own; whether it reached the recorded end.
bool replays(const RunRecord& wanted, RunRecord* reached = nullptr) {
    Profile profile;
    engine::Engine engine;
    game::registerGameScenes(engine);
    RunRecorder recorder(engine, wanted);
    engine::RunnerOptions options;
    options.frames = wanted.endStep;
    engine::HeadlessRunner runner(engine, options);
    runner.setHooks({.beforeFrame = [&](std::uint64_t) { recorder.feedDue(); },
                     .fed = {},
                     .afterFrame = [&](std::uint64_t) {
                         recorder.afterStep();
                         return true;
                     }});
    std::string error;
    EXPECT_TRUE(runner.run(error)) << error;
    EXPECT_TRUE(recorder.playbackDone());
    if (reached) *reached = recorder.reached();
    return recorder.playbackMatched();
}

// Nobody steers: the first death is revived for lanterns, the second for a video, the third
// ends the run. The buttons are pressed every quarter second; a hidden one takes no click.
std::string reviveScript() {
    std::ostringstream script;
    script << "0.1 key start\n";
    for (int quarter = 2; quarter < 48; ++quarter) script << quarter * 0.25 << " button ReviveForFanousButton\n";
    for (int quarter = 48; quarter < 120; ++quarter) script << quarter * 0.25 << " button ReviveForAdButton\n";
    return script.str();
}

// Runs steered by scripts of find-surviving-run.py --cover: between them they run every
// power-up, and the first also sees a note and both Day and Night.
struct SteeredRun {
    std::uint64_t seed;
    const char* script;
};
const SteeredRun steeredRuns[] = {{3, "steered-run-seed3.txt"}, {12, "steered-run-seed12.txt"}};
constexpr double steeredSeconds = 80.0;

std::string steeredScript(const SteeredRun& run) {
    return fileText(std::string(PROJECT_SOURCE_DIR "/tests/game/verify/") + run.script);
}

// The runner program that writes the records these tests play back: another build's when
// LANTERN_RECORDING_RUNNER names one (a release build's, to show that records cross builds),
// else this build's.
std::string recordingRunner() {
    const char* other = std::getenv("LANTERN_RECORDING_RUNNER");
    return other && *other ? other : PROJECT_BINARY_DIR "/app/runner";
}

// Has the recording runner play the script on a returning player's profile holding the given
// lanterns and write the record of its last game over to FILE; whether it exited cleanly.
bool recordWithRunner(const std::filesystem::path& work, std::uint64_t seed, const std::string& script, double seconds,
                      std::int32_t lanterns, const std::string& file) {
    const auto moves = work / ("moves-" + std::to_string(seed) + ".txt");
    std::ofstream(moves) << script;
    const auto profile = work / ("profile-" + std::to_string(seed));
    const std::string profilePath = returningProfile(profile);
    if (lanterns) engine::PreferenceStore(profile).setInt(game::MyUtilities::SPECIALCURRENCY, lanterns);
    setenv("LANTERN_OFFLINE", "1", 1);
    const std::string command = recordingRunner() + " --scene Game --seed " + std::to_string(seed) + " --seconds " +
                                std::to_string(seconds) + " --date 2026-12-25 --profile " + profilePath + " --inputs " +
                                moves.string() + " --record " + file + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace

// A replay takes the record's date as today; a record dated where the clock cannot go, or with
// no date it can read, is refused rather than replayed on the reader's own clock.
TEST(RunRecord, ARecordWhoseDateCannotBeReadIsRefused) {
    for (const auto& [date, taken] : std::vector<std::pair<std::string, bool>>{{"2261-12-31", true},
                                                                                 {"1678-01-01", true},
                                                                                 {"2262-01-01", false},
                                                                                 {"3000-01-01", false},
                                                                                 {"1677-12-31", false},
                                                                                 {"garbage", false},
                                                                                 {"", false},
                                                                                 {" 2027-01-01", false}}) {
        SCOPED_TRACE(date);
        RunRecord record;
        record.gameVersion = "0.1.0";
        record.date = date;
        std::string error;
        const auto back = RunRecord::decode(record.encode(), error);
        EXPECT_EQ(back.has_value(), taken) << error;
        if (!taken) {
            EXPECT_NE(error.find("the run record's date cannot be read"), std::string::npos) << error;
        }
    }
}

TEST(RunRecord, KeepsEveryFieldExactlyAndRefusesDamagedBytes) {
    RunRecord record;
    record.gameVersion = "0.1.0";
    record.contentHash.fill(0xab);
    record.seed = 0xfedcba9876543210ull;
    record.date = "2026-12-25";
    record.tunnelLookIndex = 3;
    record.tunnelLooksUsed = {4, 0, 2};
    record.signedIn = true;
    using Type = engine::PreferenceStore::Entry::Type;
    const auto entry = [](std::string key, Type type, std::int32_t number, float fraction, std::string text) {
        engine::PreferenceStore::Entry e;
        e.key = std::move(key);
        e.type = type;
        e.intValue = number;
        e.floatValue = fraction;
        e.text = std::move(text);
        return e;
    };
    record.profile = {entry("Coins", Type::Int, -7, 0.0f, ""), entry("WheelTime", Type::Float, 0, 0.1f, ""),
                      entry("Today", Type::Text, 0, 0.0f, "12 / 25 / 2026")};
    record.events = {RunEvent::at(RunEvent::Kind::Screen, {1280.0f, 720.0f}),
                     RunEvent::at(RunEvent::Kind::PointerPress, {640.0f, 360.0f}),
                     RunEvent::at(RunEvent::Kind::PointerMove, {773.3333f, 360.0f}),
                     RunEvent::at(RunEvent::Kind::PointerMove, {-20.0f, 9000.0f}),
                     RunEvent::at(RunEvent::Kind::UiScroll, {3.0f, 4.0f}, {0.0f, -40.0f}),
                     RunEvent::at(RunEvent::Kind::UiDown, {3.0f, 4.0f}),
                     RunEvent::at(RunEvent::Kind::UiUp, {3.0f, 4.0f}),
                     RunEvent::at(RunEvent::Kind::PointerRelease, {3.5f, 4.0f}),
                     RunEvent::pressed(engine::Key::Previous)};
    RunEvent button;
    button.kind = RunEvent::Kind::Button;
    button.button = "ReviveForAdButton";
    record.events.push_back(button);
    RunEvent named;
    named.kind = RunEvent::Kind::NameSaved;
    named.text = "نور Lantern";
    record.events.push_back(named);
    for (std::size_t i = 0; i < record.events.size(); ++i) record.events[i].step = static_cast<std::uint32_t>(i * 70);
    record.endStep = 1000;
    record.score = 1234;
    record.coins = 56;
    record.finalState.fill(0x5c);

    const auto bytes = record.encode();
    std::string error;
    const auto back = RunRecord::decode(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->gameVersion, record.gameVersion);
    EXPECT_EQ(back->contentHash, record.contentHash);
    EXPECT_EQ(back->seed, record.seed);
    EXPECT_EQ(back->date, record.date);
    ASSERT_EQ(back->profile.size(), 3u);
    EXPECT_EQ(back->profile[0].intValue, -7);
    EXPECT_EQ(back->profile[1].floatValue, 0.1f);
    EXPECT_EQ(back->profile[2].text, "12 / 25 / 2026");
    EXPECT_EQ(back->events, record.events);
    EXPECT_EQ(back->tunnelLookIndex, 3);
    EXPECT_EQ(back->tunnelLooksUsed, record.tunnelLooksUsed);
    EXPECT_TRUE(back->signedIn);
    EXPECT_EQ(back->endStep, record.endStep);
    EXPECT_EQ(back->score, record.score);
    EXPECT_EQ(back->coins, record.coins);
    EXPECT_EQ(back->finalState, record.finalState);

    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(RunRecord::decode(cut, error)) << "cut to " << size << " bytes";
    }
    auto longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(RunRecord::decode(longer, error));
    EXPECT_EQ(error, "the run record has bytes past its end");
    auto foreign = bytes;
    foreign[0] = 'X';
    EXPECT_FALSE(RunRecord::decode(foreign, error));
    EXPECT_EQ(error, "not a run record of this format");
}

TEST(RunRecord, RecordedRunsPlayBackToTheSameEnd) {
    struct Case {
        std::string name;
        std::uint64_t seed;
        std::string script;
        double seconds;
        std::int32_t lanterns;
        enum class Kind { Steered, Revives, PauseAndPlayAgain } kind;
    };
    std::vector<Case> cases;
    for (const SteeredRun& run : steeredRuns) cases.push_back({run.script, run.seed, steeredScript(run), steeredSeconds, 0, Case::Kind::Steered});
    cases.push_back({"deaths with a revive for lanterns and one for a video", 5, reviveScript(), 30.0, 5, Case::Kind::Revives});
    // Nobody steers: the first run ends a little under 8 s in; "Play again" starts the second,
    // which is paused, resumed with Enter through the countdown, paused again out of sight
    // during its countdown and resumed with its button.
    cases.push_back({"a run after Play again, paused and resumed through its countdown", 7,
                     "0.1 key start\n9.0 button DeclineButton\n9.5 button RestartButton\n11.0 key back\n11.5 key start\n"
                     "13.5 key pause\n14.0 key back\n14.3 key pause\n15.0 button ResumeButton\n",
                     30.0, 0, Case::Kind::PauseAndPlayAgain});
    std::set<std::string> powerUpsRun;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        const RunRecord recorded = record(c.seed, c.script, c.seconds, c.lanterns, &seen);
        EXPECT_GT(recorded.score, 0);
        if (c.lanterns) {
            EXPECT_FALSE(recorded.profile.empty());
        }
        EXPECT_EQ(recorded.date, "2026-12-25");
        RunRecord reached;
        EXPECT_TRUE(replays(recorded, &reached));
        EXPECT_EQ(reached.endStep, recorded.endStep);
        EXPECT_EQ(reached.score, recorded.score);
        if (c.kind == Case::Kind::Steered) {
            EXPECT_GT(recorded.endStep, 60u * 60u) << "the steered run died early; find a new one with find-surviving-run.py";
            powerUpsRun.insert(seen.powerUps.begin(), seen.powerUps.end());
            if (&c == &cases.front()) {
                EXPECT_EQ(seen.skins, (std::set<std::string>{"Day", "Night"}));
                EXPECT_GE(seen.notes, 1);
            }
        } else if (c.kind == Case::Kind::Revives) {
            // The last game over is the third death, after both revives.
            EXPECT_GT(recorded.endStep, 20u * 60u);
            EXPECT_GT(recorded.events.size(), 100u);
        } else {
            // The record is the second run's, asked for by "Play again" and started at once.
            EXPECT_TRUE(std::any_of(recorded.profile.begin(), recorded.profile.end(),
                                    [](const auto& entry) { return entry.key == game::MyUtilities::PLAYAGAIN; }));
            EXPECT_GT(recorded.endStep, 10u * 60u) << "the pauses and countdowns held the run";
            EXPECT_GE(recorded.events.size(), 6u);
        }
    }
    EXPECT_EQ(powerUpsRun, (std::set<std::string>{"DoubleCoins", "Fly", "Magnet", "SpeedBoost", "Shield", "DoubleScore"}))
        << "the steered runs no longer run every power-up; find new ones with find-surviving-run.py --cover";
}

// A first run with an account opens the nickname panel, which closes only when the server has
// taken the name: a replay, offline, sees the recorded answer instead.
TEST(RunRecord, ARunAfterTheServerTookTheFirstNamePlaysBackToTheSameEnd) {
    RunRecord recorded;
    {
        Profile profile;
        profile.preferences.deleteKey("FirstEntry");
        game::MyUtilities::setPlayerToken(std::string(64, 'a'));
        engine::Engine engine;
        game::registerGameScenes(engine);
        RunRecorder recorder(engine, 9, "");
        const auto inputs = profile.directory.path() / "inputs.txt";
        std::ofstream(inputs) << "1.0 key start\n";
        engine::RunnerOptions options;
        options.seed = 9;
        options.frames = 60 * 60;
        options.inputsPath = inputs.string();
        engine::HeadlessRunner runner(engine, options);
        runner.setHooks({.beforeFrame = {},
                         .fed = [&](const engine::InputScript::Event& event) { recorder.note(event); },
                         .afterFrame = [&](std::uint64_t frame) {
                             auto* panel = game::GameManager::Instance ? game::GameManager::Instance->nicknamePanel : nullptr;
                             if (frame == 30 && panel) {
                                 EXPECT_TRUE(panel->gameObject().activeInHierarchy());
                                 panel->inputField->setText("Nour");
                                 panel->nameSuccess(game::PlayerInfo{});
                             }
                             recorder.afterStep();
                             return !recorder.written();
                         }});
        std::string error;
        ASSERT_TRUE(runner.run(error)) << error;
        ASSERT_TRUE(recorder.written()) << "the run never ended";
        recorded = recorder.current();
    }
    EXPECT_GT(recorded.score, 0);
    EXPECT_EQ(std::count_if(recorded.events.begin(), recorded.events.end(),
                            [](const RunEvent& e) { return e.kind == RunEvent::Kind::NameSaved && e.text == "Nour"; }),
              1);
    const game::ReplayResult replayed = game::RunReplay::play(recorded, "");
    EXPECT_TRUE(replayed.verified) << replayed.reason;
}

TEST(RunRecord, AChangedRecordDoesNotPlayBackToItsEnd) {
    const RunRecord honest = record(5, reviveScript(), 30.0, 5);
    struct Change {
        const char* name;
        void (*apply)(RunRecord&);
    };
    const Change changes[] = {
        {"score raised by one", [](RunRecord& r) { r.score += 1; }},
        {"the start taken later", [](RunRecord& r) { r.events.front().step += 20; }},
        {"the video revive left out", [](RunRecord& r) {
             std::erase_if(r.events, [](const RunEvent& e) { return e.button == "ReviveForAdButton"; });
         }},
        {"another seed", [](RunRecord& r) { r.seed += 1; }},
        {"no lanterns for the revive", [](RunRecord& r) {
             for (auto& entry : r.profile)
                 if (entry.key == "Fanous") entry.intValue = 0;
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        RunRecord changed = honest;
        change.apply(changed);
        EXPECT_FALSE(replays(changed));
    }
}

// The runs above, recorded by the runner program, play back here and, when this build has the
// game server, pass its verify command.
TEST(RunRecord, RecordsFromTheRunnerProgramPlayBackHere) {
    engine::testing::TemporaryDirectory work;
    struct Case {
        std::string name;
        std::uint64_t seed;
        std::string script;
        double seconds;
        std::int32_t lanterns;
    };
    std::vector<Case> cases{{"deaths with a revive for lanterns and one for a video", 9, reviveScript(), 30.0, 5}};
    for (const SteeredRun& run : steeredRuns) cases.push_back({run.script, run.seed, steeredScript(run), steeredSeconds, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (work.path() / ("run-" + std::to_string(c.seed) + ".rec")).string();
        ASSERT_TRUE(recordWithRunner(work.path(), c.seed, c.script, c.seconds, c.lanterns, file)) << recordingRunner();
        std::string error;
        const auto recorded = RunRecord::load(file, error);
        ASSERT_TRUE(recorded) << error;
        EXPECT_EQ(RunRecorder::incompatibility(*recorded), "");
        EXPECT_EQ(recorded->seed, c.seed);
        if (c.lanterns) {
            // The profile's lanterns paid the first revive; the last game over is the third death.
            EXPECT_TRUE(std::ranges::any_of(recorded->profile, [&](const auto& entry) {
                return entry.key == game::MyUtilities::SPECIALCURRENCY && entry.intValue == c.lanterns;
            }));
            EXPECT_GT(recorded->endStep, 20u * 60u);
        } else {
            EXPECT_GT(recorded->endStep, 60u * 60u);
        }
        EXPECT_TRUE(replays(*recorded));
#ifdef GAME_SERVER_BINARY
        const std::string out = (work.path() / "verdict.txt").string();
        EXPECT_EQ(std::system((std::string(GAME_SERVER_BINARY " verify ") + file + " >" + out + " 2>/dev/null").c_str()), 0);
        EXPECT_EQ(fileText(out).rfind("verified: score " + std::to_string(recorded->score) + ",", 0), 0u) << fileText(out);
#endif
    }
}

#ifdef GAME_SERVER_BINARY
// The operators' check: game-server verify plays a record from the runner program back and
// accepts it; the same record with its score raised by one is rejected with the reason.
TEST(RunRecord, TheServersVerifyCommandAcceptsAnHonestRecordAndRejectsARaisedScore) {
    engine::testing::TemporaryDirectory work;
    const std::string honest = (work.path() / "honest.rec").string();
    const std::string raised = (work.path() / "raised.rec").string();
    ASSERT_TRUE(recordWithRunner(work.path(), 4, reviveScript(), 30.0, 0, honest)) << recordingRunner();
    std::string error;
    auto record = RunRecord::load(honest, error);
    ASSERT_TRUE(record) << error;
    record->score += 1;
    ASSERT_TRUE(record->save(raised, error)) << error;

    const auto verify = [&](const std::string& file, std::string& said) {
        const std::string out = (work.path() / "verdict.txt").string();
        const int status = std::system((std::string(GAME_SERVER_BINARY " verify ") + file + " >" + out + " 2>/dev/null").c_str());
        said = fileText(out);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string said;
    EXPECT_EQ(verify(honest, said), 0);
    EXPECT_EQ(said.rfind("verified: score ", 0), 0u) << said;
    EXPECT_EQ(verify(raised, said), 1);
    EXPECT_EQ(said.rfind("rejected: the replay diverged: recorded score " + std::to_string(record->score) + ",", 0), 0u) << said;
}
#endif

#ifdef GAME_SERVER_BINARY
namespace {

// A stand-in for xdg-open first on the verifier's PATH, which leaves a mark when it is started.
struct MarkingOpener {
    engine::testing::TemporaryDirectory directory;
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    MarkingOpener() {
        const auto program = directory.path() / "xdg-open";
        std::ofstream(program) << "#!/bin/sh\ntouch " << mark().string() << "\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        setenv("PATH", (directory.path().string() + ":" + oldPath).c_str(), 1);
    }
    ~MarkingOpener() { setenv("PATH", oldPath.c_str(), 1); }
    std::filesystem::path mark() const { return directory.path() / "started"; }
};

std::vector<std::uint8_t> inflatingTo(std::size_t size) {
    const std::vector<std::uint8_t> body(size, 0);
    uLongf packed = compressBound(static_cast<uLong>(size));
    std::vector<std::uint8_t> bytes{'L', 'R', 'R', 2};
    for (std::uint64_t value = size; ; value >>= 7) {
        bytes.push_back(static_cast<std::uint8_t>(value >= 0x80 ? (value & 0x7f) | 0x80 : value));
        if (value < 0x80) break;
    }
    const std::size_t head = bytes.size();
    bytes.resize(head + packed);
    compress2(bytes.data() + head, &packed, body.data(), static_cast<uLong>(size), 9);
    bytes.resize(head + packed);
    return bytes;
}

}  // namespace

// The server's workers play hostile records in their sandbox: each is refused with its reason,
// no program is started, nothing is left in the temporary directory and the memory stays
// under its limit; the honest record verifies against a progress record that holds its
// balances.
TEST(RunRecord, TheVerificationWorkersRefuseHostileRecordsAndLeaveNothingBehind) {
    engine::testing::TemporaryDirectory work;
    const auto temporary = work.path() / "replays";
    std::filesystem::create_directories(temporary);
    const MarkingOpener opener;
    // The script's clicks go on after the last game over; the record as written ends there.
    RunRecord honest = record(4, reviveScript(), 30.0, 5);
    std::erase_if(honest.events, [&](const RunEvent& event) { return event.step > honest.endStep; });
    const std::string rich = R"({"coins":100000,"specialCurrency":100000,"purchasedBoards":[],"purchasedCharacters":[]})";
    const std::string poor = R"({"coins":100000,"specialCurrency":0,"purchasedBoards":[],"purchasedCharacters":[]})";

    RunRecord clicking = honest;
    clicking.events.insert(clicking.events.begin(), RunEvent{});
    clicking.events.front().kind = RunEvent::Kind::Button;
    clicking.events.front().step = 1;
    clicking.events.front().button = "Settings";
    for (int i = 0; i < 1000; ++i) {
        RunEvent click;
        click.kind = RunEvent::Kind::Button;
        click.step = 2;
        click.button = i % 3 == 0 ? "TermsButton" : i % 3 == 1 ? "PrivacyButton" : "RateButton";
        clicking.events.insert(clicking.events.begin() + 1 + i, click);
    }
    RunRecord endless = honest;
    endless.endStep = 0xffffffffu;
    RunRecord levels = honest;
    engine::PreferenceStore::Entry level;
    level.key = "Magnet";
    level.intValue = 300;
    levels.profile.push_back(level);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string progress;
        unsigned cpuSeconds;
        std::string verdict;
    };
    const Case cases[] = {
        {"honest", honest.encode(), rich, 120, "verified: score "},
        {"a thousand clicks on the links", clicking.encode(), rich, 120, "rejected: "},
        {"2^32-1 steps", endless.encode(), rich, 3, "rejected: the replay ran over its budget of 3 CPU seconds"},
        {"fourteen million empty entries", inflatingTo(42'000'000), rich, 120, "rejected: "},
        {"power-up levels of 300", levels.encode(), rich, 120, "rejected: the record's profile holds level 300 of the power-up \"Magnet\""},
        {"lanterns the server never held", honest.encode(), poor, 120, "rejected: the record's profile holds 5 lanterns, the player's progress 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (work.path() / "run.rec").string();
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(c.bytes.data()),
                                                                      static_cast<std::streamsize>(c.bytes.size()));
        server::RecordVerifier::Settings settings;
        settings.program = GAME_SERVER_BINARY;
        settings.cpuSecondsPerRecord = c.cpuSeconds;
        settings.wallSecondsPerRecord = 600;
        settings.temporaryRoot = temporary.string();
        const server::RecordVerdict verdict =
            server::RecordVerifier::verifyNow(settings, file, {"--seed", std::to_string(honest.seed), "--progress", c.progress});
        EXPECT_EQ(verdict.text.rfind(c.verdict, 0), 0u) << verdict.text;
        EXPECT_EQ(verdict.verified, c.verdict.starts_with("verified"));
        EXPECT_TRUE(std::filesystem::is_empty(temporary));
        EXPECT_LT(verdict.peakKilobytes, static_cast<long>(settings.memoryMegabytes) * 1024);
    }
    EXPECT_FALSE(std::filesystem::exists(opener.mark())) << "a link opener was started";
}
#endif

// A record's profile holds only what the game writes, within its rules, and owns nothing the
// player's progress on the server does not; without a progress record only the rules count.
TEST(RunRecord, AProfileIsCheckedAgainstTheGamesRulesAndThePlayersProgress) {
    using Type = engine::PreferenceStore::Entry::Type;
    const auto entry = [](std::string key, Type type, std::int32_t whole, std::string text = {}, float number = 0.0f) {
        engine::PreferenceStore::Entry made;
        made.key = std::move(key);
        made.type = type;
        made.intValue = whole;
        made.text = std::move(text);
        made.floatValue = number;
        return made;
    };
    game::PlayerData progress;
    progress.coins = 500;
    progress.specialCurrency = 3;
    progress.purchasedBoards = {"Carpet", "Bird"};
    struct Case {
        const char* name;
        engine::PreferenceStore::Entry entry;
        std::string problem;
    };
    const Case cases[] = {
        {"coins held", entry("Coins", Type::Int, 500), ""},
        {"free character ridden", entry("CurrentCharacter", Type::Text, 0, "Male1"), ""},
        {"a mission of the day", entry("CurrentMission", Type::Text, 0, "CollectCoins,TakeMagnet"), ""},
        {"a run asked for by Play again", entry("PlayAgain", Type::Int, 1), ""},
        {"a Play again that is no switch", entry("PlayAgain", Type::Int, 2), "holds 2 for the switch \"PlayAgain\""},
        {"a key the game never writes", entry("Cheat", Type::Int, 1), "holds \"Cheat\", a key the game does not write"},
        {"a balance as text", entry("Coins", Type::Text, 0, "9"), "holds \"Coins\" as a text, not a whole number"},
        {"a negative balance", entry("Fanous", Type::Int, -4), "holds a negative balance -4 of \"Fanous\""},
        {"more coins than the server holds", entry("Coins", Type::Int, 501), "holds 501 coins, the player's progress 500"},
        {"more lanterns than the server holds", entry("Fanous", Type::Int, 4), "holds 4 lanterns, the player's progress 3"},
        {"a power-up level past its highest", entry("Shield", Type::Int, 300), "holds level 300 of the power-up \"Shield\""},
        {"a character never bought", entry("Female2", Type::Int, 1), "owns the character \"Female2\", which the player's progress does not"},
        {"a mission past its target", entry("CollectCoins", Type::Int, 1 << 30), "holds 1073741824 for the mission \"CollectCoins\""},
        {"missions of a later day", entry("Today", Type::Text, 0, "01 / 02 / 2031"), "holds missions of 2031-01-02, after the record's day 2027-01-02"},
        {"a wheel time that is no time", entry("WheelTime", Type::Float, 0, {}, -1.0f), "holds no time for \"WheelTime\""},
        {"a link the server's configuration sent", entry("ConfigLink.terms_url", Type::Text, 0, "https://lantern.example/terms"), ""},
        {"a link as a number", entry("ConfigLink.ios_url", Type::Int, 1), "holds \"ConfigLink.ios_url\" as a whole number, not a text"},
        {"a link the game never keeps", entry("ConfigLink.cheat_url", Type::Text, 0, "x"), "holds \"ConfigLink.cheat_url\", a key the game does not write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunRecord checked;
        checked.date = "2027-01-02";
        checked.profile = {c.entry};
        const std::string problem = game::RecordProfileCheck::problem(checked, progress);
        if (c.problem.empty()) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_EQ(problem.rfind("the record's profile " + c.problem, 0), 0u) << problem;
        }
    }
    RunRecord rich;
    rich.date = "2027-01-02";
    rich.profile = {entry("Coins", Type::Int, 1 << 20), entry("Female2", Type::Int, 1)};
    EXPECT_EQ(game::RecordProfileCheck::problem(rich, std::nullopt), "");
}
