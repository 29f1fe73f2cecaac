// Runs that prove their score, through the game's own client against the real game server
// (boards showing verified scores only): scripted runs of different lengths, each played from
// a ticket fetched ahead and uploaded after its score, all verify and reach the board; each
// cheat is refused with its reason in the server's log and leaves the board as it was; and in
// the runner program, from the start-up scene's sign-in on, a brand-new player's first run
// and a returning player's run verify.
#include "engine/core/HeadlessRunner.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/backend/GameService.hpp"
#include "game/backend/ProgressSync.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/run/GameManager.hpp"
#include "game/verify/RunRecorder.hpp"
#include "game/verify/RunTicketKeeper.hpp"
#include "protocol/Base64.hpp"
#include "tests/game/backend/GameServerSupport.hpp"
#include "tests/support/BackendTestSetup.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <fstream>
#include <set>
#include <thread>

using namespace game;
using game::testing::GameServerProcess;

namespace {

struct Profile {
    engine::testing::TemporaryDirectory directory;
    engine::PreferenceStore preferences{directory.path()};
    engine::CredentialStore credentials{directory.path(), engine::CredentialStore::Backend::File};
    Profile() { MyUtilities::useStores(preferences, credentials); }
};

int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class VerifiedRuns : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.running()) GTEST_SKIP() << server.problem();
        RunTicketKeeper::reset();
        ServerComponent::ensure(engine);
        registerGameScenes(engine);
        token = signIn();
        // The first run's ticket, as the menu fetches it before the player taps play.
        RunTicketKeeper::keepOneReady();
        ASSERT_TRUE(testsupport::pumpUntil(engine, [] { return RunTicketKeeper::counts().ticketsReceived == 1; }));
    }
    void TearDown() override { RunTicketKeeper::reset(); }

    std::string signIn() {
        std::optional<LoginResponse> login;
        GameService::anonymousLogin([&](const LoginResponse& reply) { login = reply; }, {});
        EXPECT_TRUE(testsupport::pumpUntil(engine, [&] { return login.has_value(); }));
        if (!login || !login->data) return {};
        MyUtilities::setPlayerToken(login->data->token);
        return login->data->token;
    }

    // Plays `runs` runs one after the other as a player restarting would: each taps the start,
    // steers by its moves (lane changes at seconds into the run) and goes on to its game over;
    // then `atEnd` sees its ticket and record before the next run starts (and so before the
    // record goes up).
    void play(int runs, const std::function<std::vector<std::pair<double, engine::Key>>(int)>& moves,
              const std::function<void(int, const std::string&, const RunRecord&)>& atEnd = {}) {
        RunRecorder recorder(engine, 1, "");
        recorder.useTickets(true);
        engine::RunnerOptions options;
        options.frames = static_cast<std::uint64_t>(runs) * 60 * 120;
        engine::HeadlessRunner runner(engine, options);
        int run = 0;
        std::uint64_t runStart = 0;
        std::vector<std::pair<double, engine::Key>> planned = moves(0);
        std::set<std::uint64_t> waitedFor;
        const auto feed = [&](const RunEvent& event) {
            RunRecorder::apply(event, engine);
            recorder.note(event);
        };
        runner.setHooks({.beforeFrame =
                             [&](std::uint64_t frame) {
                                 const std::uint64_t step = frame - runStart;
                                 if (step == 30) {
                                     RunEvent start;
                                     start.kind = RunEvent::Kind::Button;
                                     start.button = "StartArea";
                                     feed(start);
                                 }
                                 for (const auto& [at, key] : planned)
                                     if (step == static_cast<std::uint64_t>(at * 60.0)) feed(RunEvent::pressed(key));
                             },
                         .fed = {},
                         .afterFrame =
                             [&](std::uint64_t frame) {
                                 recorder.afterStep();
                                 if (!recorder.written()) return true;
                                 EXPECT_FALSE(recorder.ticket().empty()) << "run " << run << " had no ticket";
                                 if (atEnd) atEnd(run, recorder.ticket(), recorder.current());
                                 if (++run == runs) return false;
                                 engine.loadScene("Game");
                                 runStart = frame + 1;
                                 planned = moves(run);
                                 return true;
                             }});
        runner.setBetweenFrames([&] {
            bool fresh = false;
            for (const auto& item : ServerComponent::Instance->loadingItems) fresh |= waitedFor.insert(item->requestNumber).second;
            if (fresh) ServerComponent::Instance->finishTransfers(std::chrono::seconds(2));
        });
        std::string error;
        ASSERT_TRUE(runner.run(error)) << error;
        ASSERT_EQ(run, runs) << "every run reaches its game over";
        recorder.uploadFinishedRun();
        ASSERT_TRUE(testsupport::pumpUntil(engine, [] { return ServerComponent::Instance->loadingItems.empty(); }));
    }

    // Waits until the server's log holds that many verdicts.
    bool verdicts(int count) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(240);
        // A verdict's line: "run record ID of player N: verified: ..." or ": rejected: ...".
        while (countOf(server.log(), ": verified: ") + countOf(server.log(), ": rejected: ") < count) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    std::optional<LeaderboardData> board() {
        std::optional<LeaderboardResponse> reply;
        GameService::getScores("single_player", "total", "world", "25", [&](const LeaderboardResponse& r) { reply = r; }, {});
        EXPECT_TRUE(testsupport::pumpUntil(engine, [&] { return reply.has_value(); }));
        if (!reply || !reply->data) return std::nullopt;
        return reply->data;
    }

    // One account plays its runs back to back here, faster than a loaded machine replays them,
    // so the bound on one account's waiting records is lifted: these runs test the verdicts.
    GameServerProcess server{GameServerProcess::Options{
        .flags = {"--boards", "verified", "--verify-workers", "4", "--records-per-account", "1000"}}};
    const testsupport::ScopedServerSettings online{server.baseUrl()};
    Profile profile;
    engine::Engine engine;
    std::string token;
};

TEST_F(VerifiedRuns, HonestRunsOfDifferentLengthsAllVerify) {
    constexpr int runs = 100;
    std::set<std::uint32_t> lengths;
    int best = 0;
    play(
        runs,
        [](int run) {
            // Some runs keep their lane, others change it once or twice at their own moments.
            std::vector<std::pair<double, engine::Key>> moves;
            if (run % 3 >= 1) moves.emplace_back(1.0 + run % 5, run % 2 ? engine::Key::Left : engine::Key::Right);
            if (run % 3 == 2) moves.emplace_back(3.5 + run % 4, engine::Key::Up);
            return moves;
        },
        [&](int, const std::string&, const RunRecord& record) {
            lengths.insert(record.endStep);
            best = std::max(best, record.score);
        });
    EXPECT_EQ(RunTicketKeeper::counts().uploadsAccepted, runs) << RunTicketKeeper::counts().lastRefusal;
    ASSERT_TRUE(verdicts(runs)) << server.log();
    const std::string log = server.log();
    EXPECT_EQ(countOf(log, ": verified: score "), runs) << log;
    EXPECT_GT(lengths.size(), 1u) << "the runs differ in length";
    const auto top = board();
    ASSERT_TRUE(top);
    ASSERT_EQ(top->users.size(), 1u);
    EXPECT_EQ(top->users[0].score, std::to_string(best));
    EXPECT_TRUE(top->users[0].isCurrentUser);
}

TEST_F(VerifiedRuns, EachCheatIsRefusedWithItsReasonAndLeavesTheBoard) {
    // A second account, for a record replayed on an account it was not played on.
    const std::string mine = token;
    const std::string other = signIn();
    MyUtilities::setPlayerToken(mine);
    std::vector<std::string> refusals;
    const auto upload = [&](const std::string& ticket, std::int32_t score, const RunRecord& record) {
        GameService::uploadRunRecord(ticket, std::to_string(score), protocol::Base64::encode(record.encode()), {},
                                     [&](const std::string& error) { refusals.push_back(error); });
    };
    std::int32_t honest = 0;
    play(
        5, [](int) { return std::vector<std::pair<double, engine::Key>>{}; },
        [&](int run, const std::string& ticket, const RunRecord& record) {
            switch (run) {
            case 0: upload(ticket, record.score + 1, record); break;  // the score raised by one
            case 1: {
                // An input added after the fact; the end claimed stays as recorded.
                RunRecord changed = record;
                changed.events.push_back(RunEvent::pressed(engine::Key::Left));
                changed.events.back().step = 90;
                std::stable_sort(changed.events.begin(), changed.events.end(),
                                 [](const RunEvent& a, const RunEvent& b) { return a.step < b.step; });
                upload(ticket, record.score, changed);
                break;
            }
            case 2:
                MyUtilities::setPlayerToken(other);
                upload(ticket, record.score, record);
                MyUtilities::setPlayerToken(mine);
                break;
            case 3: {
                std::string forged = ticket;
                forged[forged.find('.') + 1] = forged[forged.find('.') + 1] == '9' ? '8' : '9';
                upload(forged, record.score, record);
                break;
            }
            default: break;
            }
            if (run >= 2) honest = std::max(honest, record.score);
            // The cheat goes first; the game's own upload of the run follows at the next start.
            ASSERT_TRUE(testsupport::pumpUntil(engine, [] { return ServerComponent::Instance->loadingItems.empty(); }));
        });
    // Runs 0 and 1: the cheat took the ticket, so the honest upload after it is refused too.
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_EQ(RunTicketKeeper::counts().uploadsRefused, 2);
    EXPECT_EQ(RunTicketKeeper::counts().uploadsAccepted, 3);
    ASSERT_TRUE(verdicts(5)) << server.log();
    const std::string log = server.log();
    for (const char* reason : {"is not the submitted score", "the replay diverged", "the ticket was used already",
                               "the ticket belongs to another account", "the ticket is forged"}) {
        EXPECT_NE(log.find(reason), std::string::npos) << reason << "\n" << log;
    }
    EXPECT_EQ(countOf(log, ": verified: score "), 3) << log;
    const auto top = board();
    ASSERT_TRUE(top);
    ASSERT_EQ(top->users.size(), 1u);
    EXPECT_EQ(top->users[0].score, std::to_string(honest));
}

// The game saves its progress as it spends, so by the time a record arrives the server may
// hold less than the run started with: a purchase between the run and its upload still
// verifies, while a record claiming more lanterns than the player ever held is refused.
TEST_F(VerifiedRuns, ARunWhoseBalanceIsSpentBeforeItsRecordArrivesVerifies) {
    MyUtilities::setCoins(300);
    MyUtilities::setFanous(5);
    ProgressSync::save(MyUtilities::currentProgress());
    ASSERT_TRUE(testsupport::pumpUntil(engine, [] { return ServerComponent::Instance->loadingItems.empty(); }));
    std::vector<std::string> refusals;
    play(
        2, [](int) { return std::vector<std::pair<double, engine::Key>>{}; },
        [&](int run, const std::string& ticket, const RunRecord& record) {
            if (run == 0) {
                // Bought in the store before the record goes up, each spend saved at once.
                MyUtilities::spendFanous(3);
                MyUtilities::spendCoins(200);
            } else {
                RunRecord forged = record;
                for (auto& entry : forged.profile)
                    if (entry.key == MyUtilities::SPECIALCURRENCY) entry.intValue = 50;
                GameService::uploadRunRecord(ticket, std::to_string(record.score), protocol::Base64::encode(forged.encode()), {},
                                             [&](const std::string& error) { refusals.push_back(error); });
            }
            ASSERT_TRUE(testsupport::pumpUntil(engine, [] { return ServerComponent::Instance->loadingItems.empty(); }));
        });
    EXPECT_TRUE(refusals.empty());
    ASSERT_TRUE(verdicts(2)) << server.log();
    const std::string log = server.log();
    EXPECT_EQ(countOf(log, ": verified: score "), 1) << log;
    EXPECT_NE(log.find("the record's profile holds 50 lanterns, the player's progress "), std::string::npos) << log;
}

}  // namespace

TEST(VerifiedRunsOfTheRunner, ABrandNewPlayersFirstRunAndAReturningPlayersRunFromTheStartUpSceneVerify) {
    GameServerProcess server{GameServerProcess::Options{.flags = {"--boards", "verified"}}};
    if (!server.running()) GTEST_SKIP() << server.problem();
    const engine::testing::TemporaryDirectory directory;
    std::ofstream(directory.path() / "inputs.txt") << "2.5 button StartArea\n4 key left\n";
    const std::string launch = "env -u LANTERN_OFFLINE LANTERN_SIGNING_SALT=" + std::string(testsupport::testSalt) +
                               " '" PROJECT_BINARY_DIR "/app/runner' --seconds 40 --run-tickets --profile '" +
                               (directory.path() / "profile").string() + "' --server " + server.baseUrl() + " --inputs '" +
                               (directory.path() / "inputs.txt").string() + "' >/dev/null 2>&1";
    const auto waitForVerdicts = [&](int count) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (countOf(server.log(), ": verified: ") + countOf(server.log(), ": rejected: ") < count) {
            ASSERT_LT(std::chrono::steady_clock::now(), until) << server.log();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    // The first launch makes the account and takes its first ticket before the game opens.
    ASSERT_EQ(std::system(launch.c_str()), 0);
    waitForVerdicts(1);
    EXPECT_EQ(countOf(server.log(), ": verified: score "), 1) << server.log();
    // The second signs in to the same account.
    ASSERT_EQ(std::system(launch.c_str()), 0);
    waitForVerdicts(2);
    EXPECT_EQ(countOf(server.log(), ": verified: score "), 2) << server.log();
}
