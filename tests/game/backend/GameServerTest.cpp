// The game against the real game server of this build: sign-in, a headless run that dies and
// puts both scores on the boards, the progress upload and download, HTTPS, and the promise
// that the network never changes how a run plays; scores made offline sent when it answers.
#include "engine/core/HeadlessRunner.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/FakeDevice.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/backend/GameService.hpp"
#include "game/backend/PendingScores.hpp"
#include "game/backend/ProgressSync.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/store/ItemOwnership.hpp"
#include "tests/game/backend/GameServerSupport.hpp"
#include "tests/support/BackendTestSetup.hpp"
#include "tests/support/CaptureServer.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <cctype>
#include <sstream>

using namespace game;
using game::testing::GameServerProcess;

namespace {

// The only input is the press that starts the run. Nobody steers after that, so the rider hits an
// obstacle within the time below.
constexpr const char* dieAfterStarting = "0.5 button StartArea\n";
constexpr double secondsToDeath = 12.0;

// A profile of its own in a temporary directory, on a fixed local date.
struct Profile {
    // The directory is declared first because both stores are built on its path. Members are
    // destroyed in reverse, so the stores go before the files do.
    engine::testing::TemporaryDirectory directory;
    engine::PreferenceStore preferences{directory.path()};
    engine::CredentialStore credentials{directory.path(), engine::CredentialStore::Backend::File};
    Profile() {
        MyUtilities::useStores(preferences, credentials);
        // The time is noon in UTC, so a local zone less than twelve hours away still sees the same
        // date.
        const auto noon = std::chrono::sys_days{std::chrono::year{2026} / 3 / 10} + std::chrono::hours{12};
        MyUtilities::setClock([noon] { return std::chrono::system_clock::time_point{noon}; });
    }
    // The clock is shared state that outlives this object. Replacing it here keeps the fixed day
    // from carrying over into the next test.
    ~Profile() { MyUtilities::setClock({}); }
    // Every byte the profile keeps on disk, of every file.
    std::string everything() const {
        // Files are joined in whatever order the directory gives them, so the result is fit for
        // searching but not for comparing.
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(directory.path())) {
            if (!entry.is_regular_file()) continue;
            std::ifstream file(entry.path(), std::ios::binary);
            all += std::string(std::istreambuf_iterator<char>(file), {});
        }
        return all;
    }
    // Picks files by "credential" in their name. Renaming the credential store's file would leave
    // this empty and fail the token test.
    std::string credentialFiles() const {
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(directory.path()))
            if (entry.is_regular_file() && entry.path().filename().string().find("credential") != std::string::npos) {
                std::ifstream file(entry.path(), std::ios::binary);
                all += std::string(std::istreambuf_iterator<char>(file), {});
            }
        return all;
    }
};

// Plays "Game" headless with the script and gives the snapshot of every tenth frame.
nlohmann::json play(engine::Engine& engine, const std::filesystem::path& directory, const std::string& script,
                    double seconds) {
    registerGameScenes(engine);
    const auto inputs = directory / "inputs.txt";
    const auto dump = directory / "dump.json";
    // The temporary stream is closed at the end of this statement, so the script is fully written
    // before the runner reads it.
    std::ofstream(inputs) << script;
    engine::RunnerOptions options;
    options.scene = "Game";
    options.seed = 11;
    // The run is counted in frames at 60 per second: 12 seconds are 720 frames, with a snapshot
    // every 10.
    options.frames = static_cast<std::uint64_t>(seconds * 60.0);
    options.inputsPath = inputs.string();
    options.dumpPath = dump.string();
    options.dumpEvery = 10;
    engine::HeadlessRunner runner(engine, options);
    std::string error;
    if (!runner.run(error)) ADD_FAILURE() << error;
    return nlohmann::json::parse(std::ifstream(dump));
}

class AgainstTheGameServer : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so a build without the server
        // reports these tests as skipped and not as failed.
        if (!server.running()) GTEST_SKIP() << server.problem();
    }

    // Signs in anonymously as the start-up flow does: the token goes to the credential store.
    std::string signIn(engine::Engine& engine) {
        std::optional<LoginResponse> login;
        std::string failure;
        GameService::anonymousLogin([&](const LoginResponse& reply) { login = reply; },
                                    [&](const std::string& error) { failure = error; });
        // Replies arrive while the engine steps, so the wait ends on either callback. If there is
        // no usable reply the function returns an empty string, which callers have to check when
        // they depend on the token.
        EXPECT_TRUE(testsupport::pumpUntil(engine, [&] { return login || !failure.empty(); }));
        EXPECT_EQ(failure, "");
        if (!login || !login->data) return {};
        MyUtilities::setPlayerToken(login->data->token);
        return login->data->token;
    }

    // Turns a callback request into a plain return value. The callers pass generic lambdas, from
    // which Record cannot be deduced, so they name it. A failed or unanswered request is recorded
    // as a test failure and gives an empty optional, which has to be checked before use.
    template <class Record>
    std::optional<Record> await(engine::Engine& engine, const std::function<void(OnSuccess<Record>, OnFailure)>& call) {
        std::optional<Record> reply;
        std::string failure;
        call([&](const Record& r) { reply = r; }, [&](const std::string& e) { failure = e; });
        EXPECT_TRUE(testsupport::pumpUntil(engine, [&] { return reply || !failure.empty(); }));
        EXPECT_EQ(failure, "");
        return reply;
    }

    // True once no request is left in loadingItems, and false if the wait ran out first. Tests
    // call it before they read counters or the server's records, which would otherwise be taken
    // halfway.
    static bool idle(engine::Engine& engine) {
        return testsupport::pumpUntil(engine, [] { return ServerComponent::Instance->loadingItems.empty(); });
    }

    // GoogleTest builds a new fixture object for each test, so each has its own server process and
    // database and sees no accounts or scores from the others.
    GameServerProcess server;
};

TEST_F(AgainstTheGameServer, AnonymousLoginKeepsTheTokenInTheCredentialStoreOnly) {
    const testsupport::ScopedServerSettings online(server.baseUrl());
    Profile profile;
    engine::Engine engine;
    ServerComponent::ensure(engine);
    const std::string token = signIn(engine);
    ASSERT_GE(token.size(), 32u);
    EXPECT_EQ(MyUtilities::getPlayerToken(), token);
    EXPECT_NE(profile.credentialFiles().find(token), std::string::npos);
    const std::string all = profile.everything();
    // Equal first and last positions mean there is at most one occurrence. Together with the check
    // above, which found the token in the credential files, that leaves exactly one copy.
    EXPECT_EQ(all.find(token), all.rfind(token)) << "one copy, the credential store's";
    // Asks the preference store itself, in addition to searching the files on disk.
    EXPECT_FALSE(profile.preferences.hasKey("playerToken"));

    const auto me = await<PlayerInfo>(engine, [](auto ok, auto failed) { GameService::getPlayerProfile(ok, failed); });
    ASSERT_TRUE(me && me->data);
    EXPECT_EQ(me->result, "success");
    EXPECT_FALSE(me->data->id.empty());
}

TEST_F(AgainstTheGameServer, ARunThatDiesPutsBothScoresOnTheBoardsAndItsCoinsInTheProgress) {
    const testsupport::ScopedServerSettings online(server.baseUrl());
    Profile profile;
    engine::Engine engine;
    ServerComponent::ensure(engine);
    signIn(engine);
    // Set before the run so that there is a second score to send: 3 goes to the "ramadan" board,
    // while the run's own score goes to "single_player". The owned board is there to be found in
    // the uploaded record.
    MyUtilities::setEventCollectable(3);
    ItemOwnership::markOwned(Board::CarpetHearts);

    const nlohmann::json series = play(engine, profile.directory.path(), dieAfterStarting, secondsToDeath);
    const nlohmann::json& end = series.back();
    ASSERT_TRUE(end["scroller"]["gameOver"].get<bool>()) << "the rider runs into the first obstacle";
    const int score = end["scroller"]["score"].get<int>();
    ASSERT_GT(score, 0);
    // The run can end with requests still on their way. The counters and boards below are final
    // only once these have been answered.
    ASSERT_TRUE(idle(engine));
    const auto& byPath = ServerComponent::Instance->requestsByPath();
    // Both scores use the same path, so a single entry counts 2. A missing second score would show
    // here before the boards are read.
    EXPECT_EQ(byPath.at("/api/v1/user/score").sent, 2);
    EXPECT_EQ(byPath.at("/api/v1/user/score").succeeded, 2) << byPath.at("/api/v1/user/score").lastError;

    // Each board has to show the player's own row with its own number. Mixing up the two modes
    // would fail both rounds.
    for (const auto& [mode, expected] : {std::pair{"single_player", score}, std::pair{"ramadan", 3}}) {
        SCOPED_TRACE(mode);
        const auto board = await<LeaderboardResponse>(engine, [mode = std::string(mode)](auto ok, auto failed) {
            GameService::getScores(mode, "weekly", "world", "25", ok, failed);
        });
        ASSERT_TRUE(board && board->data);
        const auto me = std::find_if(board->data->users.begin(), board->data->users.end(),
                                     [](const LeaderboardUser& u) { return u.isCurrentUser; });
        ASSERT_NE(me, board->data->users.end());
        // The reply carries scores as text, so the expected number is converted.
        EXPECT_EQ(me->score, std::to_string(expected));
    }

    // Banking the run's coins uploaded the record; the server gives back exactly what was sent.
    const auto progress = await<ProgressResponse>(engine, [](auto ok, auto failed) { GameService::getProgress(ok, failed); });
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->progress, MyUtilities::currentProgress().toText());
    EXPECT_NE(progress->progress.find("CarpetHearts"), std::string::npos);
}

// The best score of the week made while the server was down goes when a scene starts with the
// server answering; one from a week gone by is dropped rather than put on this week's board.
TEST_F(AgainstTheGameServer, ScoresMadeOfflineWaitBestFirstAndGoWhenTheServerAnswers) {
    const testsupport::ScopedServerSettings online(server.baseUrl());
    Profile profile;
    engine::Engine engine;
    engine.platform().use(std::make_unique<engine::FakeDevice>());
    ServerComponent::ensure(engine);
    signIn(engine);
    const auto myBoard = [&](const std::string& mode) {
        return await<LeaderboardResponse>(engine, [mode](auto ok, auto failed) { GameService::getScores(mode, "weekly", "world", "25", ok, failed); });
    };
    {
        ServerSettings down = ServerComponent::settings();
        down.offline = true;
        const testsupport::ScopedServerSettings offline(down);
        for (const int score : {115, 117, 90}) PendingScores::submit("single_player", score);
        PendingScores::submit("ramadan", 4);
        ASSERT_TRUE(idle(engine));
        EXPECT_EQ(PendingScores::waiting("single_player"), 117);
        EXPECT_EQ(PendingScores::waiting("ramadan"), 4);
        // Starting a scene with the server still down keeps them.
        registerGameScenes(engine);
        ASSERT_TRUE(engine.loadScene("Game"));
        engine.step(1.0f / 60.0f);
        ASSERT_TRUE(idle(engine));
        EXPECT_EQ(PendingScores::waiting("single_player"), 117);
    }
    ASSERT_TRUE(engine.loadScene("Game"));
    engine.step(1.0f / 60.0f);
    ASSERT_TRUE(idle(engine));
    EXPECT_EQ(PendingScores::waiting("single_player"), std::nullopt);
    EXPECT_EQ(PendingScores::waiting("ramadan"), std::nullopt);
    for (const auto& [mode, expected] : {std::pair{"single_player", "117"}, std::pair{"ramadan", "4"}}) {
        const auto board = myBoard(mode);
        ASSERT_TRUE(board && board->data);
        EXPECT_EQ(board->data->rank, 1) << mode;
        EXPECT_EQ(board->data->score, expected) << mode;
    }

    // A score waiting from last week is not sent this week.
    const auto lastWeek = std::chrono::sys_days{std::chrono::year{2026} / 3 / 3} + std::chrono::hours{12};
    MyUtilities::setClock([lastWeek] { return std::chrono::system_clock::time_point{lastWeek}; });
    {
        ServerSettings down = ServerComponent::settings();
        down.offline = true;
        const testsupport::ScopedServerSettings offline(down);
        PendingScores::submit("single_player", 500);
        ASSERT_TRUE(idle(engine));
    }
    const auto noon = std::chrono::sys_days{std::chrono::year{2026} / 3 / 10} + std::chrono::hours{12};
    MyUtilities::setClock([noon] { return std::chrono::system_clock::time_point{noon}; });
    PendingScores::sendWaiting();
    ASSERT_TRUE(idle(engine));
    EXPECT_EQ(PendingScores::waiting("single_player"), std::nullopt);
    EXPECT_EQ(myBoard("single_player")->data->score, "117");
}

TEST_F(AgainstTheGameServer, TheServersRecordMergesInOnlyWhereItHasMore) {
    const testsupport::ScopedServerSettings online(server.baseUrl());
    Profile profile;
    engine::Engine engine;
    ServerComponent::ensure(engine);
    ProgressSync::connect();
    signIn(engine);
    MyUtilities::earnCoins(75);
    ASSERT_TRUE(idle(engine));
    const auto uploaded = await<ProgressResponse>(engine, [](auto ok, auto failed) { GameService::getProgress(ok, failed); });
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->progress, R"({"coins":75,"specialCurrency":0,"purchasedBoards":[],"purchasedCharacters":[]})");

    // Another device of the same account stored a richer record.
    await<ProgressResponse>(engine, [](auto ok, auto failed) {
        GameService::saveProgress(ok, failed, R"({"coins":500,"specialCurrency":2,"purchasedBoards":["Fire"],"purchasedCharacters":[]})");
    });
    bool merged = false;
    ProgressSync::load([&] { merged = true; });
    ASSERT_TRUE(testsupport::pumpUntil(engine, [&] { return merged; }));
    EXPECT_EQ(MyUtilities::getCoins(), 500);
    EXPECT_EQ(MyUtilities::getFanous(), 2);
    EXPECT_TRUE(ItemOwnership::isOwned(Board::Fire));

    await<ProgressResponse>(engine, [](auto ok, auto failed) { GameService::saveProgress(ok, failed, R"({"coins":5})"); });
    merged = false;
    ProgressSync::load([&] { merged = true; });
    ASSERT_TRUE(testsupport::pumpUntil(engine, [&] { return merged; }));
    EXPECT_EQ(MyUtilities::getCoins(), 500) << "fewer coins on the server do not lower the device";
    EXPECT_TRUE(ItemOwnership::isOwned(Board::Fire));
}

TEST_F(AgainstTheGameServer, AWholeOnlineRunLogsNoTokenSaltOrHash) {
    const testsupport::ScopedServerSettings online(server.baseUrl());
    engine::LogCapture log;
    std::string token;
    {
        Profile profile;
        engine::Engine engine;
        ServerComponent::ensure(engine);
        token = signIn(engine);
        play(engine, profile.directory.path(), dieAfterStarting, secondsToDeath);
        ASSERT_TRUE(idle(engine));
        await<LeaderboardResponse>(engine, [](auto ok, auto failed) {
            GameService::getScores("single_player", "total", "world", "25", ok, failed);
        });
        ProgressSync::load({});
        ASSERT_TRUE(idle(engine));
        EXPECT_GE(ServerComponent::Instance->requestsByPath().at("/api/v1/user/progress").succeeded, 2);
    }
    ASSERT_FALSE(token.empty());
    // Any run of 32 hexadecimal digits: the form of an MD5 signature, and of many tokens.
    const auto holdsDigest = [](const std::string& text) {
        std::size_t run = 0;
        for (const char c : text) {
            run = std::isxdigit(static_cast<unsigned char>(c)) ? run + 1 : 0;
            if (run >= 32) return true;
        }
        return false;
    };
    bool sawReply = false;
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(testsupport::testSalt), std::string::npos) << line.text;
        EXPECT_FALSE(holdsDigest(line.text)) << "a hash or token in: " << line.text;
        sawReply = sawReply || line.text.find("reply from /api/v1/score/getTopByMode") != std::string::npos;
    }
    EXPECT_TRUE(sawReply) << "the capture saw the online run's own lines";
}

TEST_F(AgainstTheGameServer, AServerThatHangsOrIsAbsentChangesNothingInTheRun) {
    // The runner program, one process per run as a player would start it: the same seed,
    // inputs, date and starting profile, with the network in three states.
    std::string token;
    {
        // The token comes from the real server, so the run that reaches that server later can use
        // it. All three profiles receive the same one and start out equal.
        const testsupport::ScopedServerSettings online(server.baseUrl());
        Profile profile;
        engine::Engine engine;
        ServerComponent::ensure(engine);
        token = signIn(engine);
    }
    engine::testing::TemporaryDirectory work;
    std::ofstream(work.path() / "inputs.txt") << dieAfterStarting << "9.5 swipe left\n";
    const auto runWith = [&](const std::string& name, const std::string& serverOptions) {
        const auto directory = work.path() / name;
        {
            // The inner block ends the store's life before the runner process opens the same
            // directory.
            engine::CredentialStore credentials(directory, engine::CredentialStore::Backend::File);
            credentials.put("playerToken", token);
        }
        // A LANTERN_OFFLINE inherited from the environment could change the two runs that are
        // meant to use the network, so it is removed and only the options decide. The paths are
        // quoted because they pass through the shell.
        const std::string command = "env -u LANTERN_OFFLINE LANTERN_SIGNING_SALT=" + std::string(testsupport::testSalt) +
                                    " '" PROJECT_BINARY_DIR "/app/runner' --scene Game --seed 11 --seconds 11 --date 2026-03-10"
                                    " --profile '" + directory.string() + "' --inputs '" + (work.path() / "inputs.txt").string() +
                                    "' --dump-state '" + (directory / "dump.json").string() + "' --dump-every 10 " +
                                    serverOptions + " >'" + (directory / "out.txt").string() + "' 2>&1";
        // The runner must also finish with exit code 0 when its requests are still unanswered.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return nlohmann::json::parse(std::ifstream(directory / "dump.json"));
    };
    // The backend section is expected to differ between the three runs, so it is left out of the
    // comparison. The series is taken by value, and the originals keep the section for the checks
    // below.
    const auto withoutBackend = [](nlohmann::json series) {
        for (auto& snapshot : series) snapshot.erase("backend");
        return series;
    };
    testsupport::CaptureServer hanging;
    hanging.hang();

    // The offline run is the reference. The other two are compared with it and not with each
    // other.
    const nlohmann::json alone = runWith("offline", "--offline");
    const nlohmann::json stuck = runWith("hanging", "--server " + hanging.baseUrl());
    const nlohmann::json online = runWith("online", "--server " + server.baseUrl());

    ASSERT_TRUE(alone.back()["scroller"]["gameOver"].get<bool>());
    // First make sure the three network states really happened: two scores failed offline, at
    // least three requests were still waiting on the hanging server, and two scores were sent
    // online. Otherwise equal runs would say nothing.
    EXPECT_EQ(alone.back()["backend"]["offline"], true);
    EXPECT_EQ(alone.back()["backend"]["requests"]["/api/v1/user/score"]["failed"], 2);
    EXPECT_GE(stuck.back()["backend"]["inFlight"].get<int>(), 3) << "two scores and the progress, all waiting";
    EXPECT_GE(hanging.count(), 3u) << "they went out and never came back";
    EXPECT_EQ(online.back()["backend"]["requests"]["/api/v1/user/score"]["sent"], 2);
    // diff gives a JSON Patch, which is an empty array when both series are equal. At 11 seconds
    // and one snapshot every 10 frames it covers about 66 points of the run, so a difference that
    // later evens out is found too. The message is cut at 3000 characters.
    const nlohmann::json toStuck = nlohmann::json::diff(withoutBackend(alone), withoutBackend(stuck));
    EXPECT_TRUE(toStuck.empty()) << toStuck.dump().substr(0, 3000);
    const nlohmann::json toOnline = nlohmann::json::diff(withoutBackend(alone), withoutBackend(online));
    EXPECT_TRUE(toOnline.empty()) << toOnline.dump().substr(0, 3000);
}

TEST_F(AgainstTheGameServer, HttpsVerifiesTheCertificateAndTrustsAnExtraAuthorityOnlyWhenAsked) {
    // A second server next to the fixture's own, which speaks plain HTTP. It can be missing for a
    // reason of its own, such as no openssl program, and then the test is skipped.
    GameServerProcess secure({.tls = true});
    if (!secure.running()) GTEST_SKIP() << secure.problem();
    ServerSettings settings;
    settings.baseUrl = secure.baseUrl();
    settings.salt = testsupport::testSalt;
    // Both passes use the same server and certificate. Only the CA file differs, so it alone can
    // explain the different outcome. Settings, profile and engine are made anew in each pass, so
    // nothing accepted in one carries over.
    for (const bool trusted : {false, true}) {
        SCOPED_TRACE(trusted ? "with the CA file" : "with the system's store only");
        // The certificate is self-signed and therefore its own authority, so naming it as the CA
        // file is enough for it to verify.
        settings.caFile = trusted ? secure.certificate().string() : "";
        const testsupport::ScopedServerSettings scoped(settings);
        Profile profile;
        engine::Engine engine;
        ServerComponent::ensure(engine);
        std::optional<ConfigResponse> config;
        std::string failure;
        // The configuration is requested without signing in first, so the result depends on the
        // connection and not on an account.
        GameService::getConfig([&](const ConfigResponse& r) { config = r; }, [&](const std::string& e) { failure = e; });
        ASSERT_TRUE(testsupport::pumpUntil(engine, [&] { return config || !failure.empty(); }));
        if (trusted) {
            EXPECT_TRUE(config) << failure;
            EXPECT_EQ(config->result, "success");
        } else {
            EXPECT_FALSE(config) << "a certificate that does not verify never passes";
            // The error has to name the certificate. A server that was down or refused the
            // connection would also leave config empty, and must not count as a pass.
            EXPECT_NE(failure.find("certificate"), std::string::npos) << failure;
        }
    }
}

}  // namespace
