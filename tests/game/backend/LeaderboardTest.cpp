// The leaderboard, event leaderboard, nickname and profile panels of the real "Game" scene
// against the real game server of this build: boards equal to the server's ranking for
// several profiles in several countries (placed by the trusted-proxy header), the player's
// own row, empty and failed boards, the first-entry nickname with the server stopped and
// running, and a peer that answers the panel's requests in reverse order.
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/platform/FakeDevice.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiScrollView.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/UiText.hpp"
#include "engine/ui/UiTextInput.hpp"
#include "game/backend/GameService.hpp"
#include "game/shell/menus/NicknamePanel.hpp"
#include "game/shell/menus/ProfilePanel.hpp"
#include "game/backend/leaderboard/EventLeaderboardManager.hpp"
#include "game/backend/leaderboard/LeaderboardManager.hpp"
#include "game/backend/leaderboard/LeaderboardRow.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/scenes/LeaderboardPanels.hpp"
#include "game/scenes/MenuScreen.hpp"
#include "game/shell/menus/MenuMaanager.hpp"
#include "game/text/Strings.hpp"
#include "tests/game/backend/GameServerSupport.hpp"
#include "tests/support/BackendTestSetup.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace game;
using game::testing::GameServerProcess;

namespace {

// A board row as the tests compare it. The rank is left out because shownRows checks it against
// the row's position.
struct Shown {
    std::string name;
    std::string score;
    bool isMe = false;
    bool operator==(const Shown&) const = default;
};

// Lets GoogleTest print readable rows when two lists differ.
std::ostream& operator<<(std::ostream& out, const Shown& row) {
    return out << row.name << " " << row.score << (row.isMe ? " (me)" : "");
}

// Reads the texts and the marker from the row's widgets rather than from the reply, so a
// comparison covers the drawing of the rows as well as their order.
std::vector<Shown> shownRows(const LeaderboardList& board) {
    std::vector<Shown> list;
    int position = 1;
    for (const LeaderboardRow* row : board.rows) {
        // Ranks must run from 1 without gaps in list order: three rows have to read "1", "2" and
        // "3".
        EXPECT_EQ(row->rankText->text(), std::to_string(position++));
        EXPECT_EQ(row->mePanel->activeSelf(), row->isMe);
        list.push_back({row->nameText->text(), row->scoreText->text(), row->isMe});
    }
    return list;
}

class LeaderboardPanels : public ::testing::Test {
protected:
    // Points the game at stores in the temporary directory, so each test begins as a first entry
    // with no token. ServerComponent has to exist before any scene is loaded, because several
    // tests sign in and submit scores before they call load().
    void SetUp() override {
        MyUtilities::useStores(preferences, credentials);
        engine.platform().use(std::make_unique<engine::FakeDevice>());
        ServerComponent::ensure(engine);
        registerGameScenes(engine);
    }

    void startServer() {
        GameServerProcess::Options options;
        // The server has to trust loopback as a proxy, or the forwarded address that placeIn sends
        // would not decide the country.
        options.trustedProxies = "127.0.0.1";
        server.emplace(options);
        // GTEST_SKIP returns from this helper alone, which is why the tests ask IsSkipped()
        // straight after calling it.
        if (!server->running()) GTEST_SKIP() << server->problem();
        // Points the game at the address of this server process. A second call replaces the
        // settings, since a restarted server has its own address.
        online.emplace(server->baseUrl());
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(1.0f / 60.0f);
    }
    // Takes an empty loadingItems as the sign that no request is outstanding. It steps the engine
    // itself, also when it is called inside another pumpUntil condition.
    bool idle() {
        return testsupport::pumpUntil(engine, [] { return ServerComponent::Instance->loadingItems.empty(); });
    }
    void load() {
        ASSERT_TRUE(engine.loadScene("Game"));
        // Gives the new scene one frame before a test looks at its panels.
        frames(1);
    }
    // Valid only after load(). Loading the scene again makes new objects, so fetch the menu and
    // its panels anew instead of keeping references across a load.
    MenuMaanager& menu() { return *GameManager::Instance->menuManager; }
    // The menu's one panel of that class, shown or not.
    template <class T>
    T& only() {
        const engine::GameObject* root = engine.scene().find(MenuScreen::rootName);
        // The true argument includes inactive objects, as the panels stay hidden until they are
        // opened.
        T* found = root ? root->getComponentInChildren<T>(true) : nullptr;
        // An exception fails the test with a clear message, where returning a reference through a
        // null pointer would be undefined behaviour.
        if (!found) throw std::runtime_error("the menu has no such panel");
        return *found;
    }
    // Waits for the board's reply after a button or a section opened it.
    bool answered(const LeaderboardList& board) {
        // Ends on shown, empty or failed. Idle is excluded too, so the wait does not end before
        // the request has begun. It relies on the press having already put the board into loading,
        // as the status of the previous board would end the wait at once.
        return testsupport::pumpUntil(engine, [&] {
            return board.status() != LeaderboardList::Status::loading && board.status() != LeaderboardList::Status::idle;
        });
    }

    // A new anonymous account; its token becomes the stored one.
    std::string signIn() {
        // An empty token means "no reply yet", so both callbacks put in some text whatever
        // happens, which ends the wait below. They hold a reference to this local, so the function
        // has to pump until one of them has run.
        std::string token;
        GameService::anonymousLogin([&](const LoginResponse& r) { token = r.data ? r.data->token : "?"; },
                                    [&](const std::string& e) { token = "failed: " + e; });
        EXPECT_TRUE(testsupport::pumpUntil(engine, [&] { return !token.empty(); }));
        MyUtilities::setPlayerToken(token);
        return token;
    }
    // One request from the address, through the trusted proxy: the server places the profile
    // in that address's country and keeps it there for the requests from loopback after it.
    void placeIn(const std::string& token, const std::string& address) {
        // Sent with curl because the GameService calls offer no way to add a forwarding header.
        // The server sees a loopback connection, trusts it and takes the player's address from
        // X-Forwarded-For.
        const std::string command = "curl -s -X POST -H 'Authorization: Bearer " + token + "' -H 'X-Forwarded-For: " +
                                    address + "' -d time=1 '" + server->baseUrl() + "/api/v1/user/profile'";
        std::FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string reply;
        char buffer[512];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) reply.append(buffer, n);
        ::pclose(pipe);
        ASSERT_EQ(nlohmann::json::parse(reply, nullptr, false).value("result", ""), "success") << reply;
    }
    void named(const std::string& name) {
        bool done = false;
        // The failure callback sets done as well, so an error is reported at once instead of after
        // a timeout.
        GameService::setPlayerName(name, [&](const PlayerInfo&) { done = true; },
                                   [&](const std::string& e) { ADD_FAILURE() << e; done = true; });
        ASSERT_TRUE(testsupport::pumpUntil(engine, [&] { return done; }));
    }
    void scored(const std::string& mode, int score) {
        GameService::submitScore(mode, std::to_string(score));
        // submitScore takes no callbacks, so the drained request list is what shows that the score
        // is through before the next step.
        ASSERT_TRUE(idle());
    }

    // Declared first because both stores take its path when they are built, and destroyed last,
    // after the stores have let go of it.
    engine::testing::TemporaryDirectory directory;
    engine::PreferenceStore preferences{directory.path()};
    // The file backend keeps credentials inside the temporary directory, apart from those of the
    // machine's user.
    engine::CredentialStore credentials{directory.path(), engine::CredentialStore::Backend::File};
    engine::Engine engine;
    std::optional<GameServerProcess> server;
    // Declared after the server, so these settings are dropped before the server they point at is
    // stopped.
    std::optional<testsupport::ScopedServerSettings> online;
};

TEST_F(LeaderboardPanels, AnEmptyBoardShowsItsQuietLineAndAStoppedServerTheOther) {
    startServer();
    if (IsSkipped()) return;
    signIn();
    MyUtilities::setFirstEntry();
    load();
    menu().showSection("Leaderboard");
    auto& board = only<LeaderboardManager>();
    ASSERT_TRUE(answered(board));
    EXPECT_EQ(board.status(), LeaderboardList::Status::empty);
    EXPECT_TRUE(board.rows.empty());
    ASSERT_TRUE(board.statusText->gameObject().activeInHierarchy());
    EXPECT_EQ(board.statusText->text(), Strings::current().text("leaderboard.empty"));
    EXPECT_FALSE(board.ownRow->gameObject().activeSelf()) << "no score of the player's on the board";

    server.reset();
    ASSERT_TRUE(engine.ui().clickByName(leaderboardpanels::allTimeButton));
    ASSERT_TRUE(answered(board));
    EXPECT_EQ(board.status(), LeaderboardList::Status::failed);
    EXPECT_TRUE(board.rows.empty());
    EXPECT_EQ(board.statusText->text(), Strings::current().text("leaderboard.failed"));
    EXPECT_TRUE(engine.stateReport().collect()["leaderboard"]["own"].is_null());
}

// Several profiles in three countries, each submitting a few runs (the best one counts); the
// player is the last of them. Every board the panel can show equals the server's ranking.
TEST_F(LeaderboardPanels, BoardsFollowTheServersRankingAndMarkOnlyThePlayersRow) {
    startServer();
    if (IsSkipped()) return;
    struct Profile {
        std::string name;
        std::string address;  // US, GB, EG
        std::vector<int> runs;
        int event;
    };
    const std::vector<Profile> profiles = {
        {"Layla", "8.8.8.8", {400, 1250}, 30},
        {"محمد العلي", "41.32.0.1", {2100}, 12},
        {"Zoë 🌙", "81.2.69.160", {300, 990, 640}, 44},
        {"فاطمة Rose", "41.32.0.1", {1700}, 5},
        {"ناصر", "8.8.8.8", {150}, 0},
        {"Omar", "41.32.0.1", {1500, 800}, 21},
    };
    std::string mine;
    for (const Profile& p : profiles) {
        mine = signIn();
        placeIn(mine, p.address);
        named(p.name);
        for (const int run : p.runs) scored("single_player", run);
        scored("ramadan", p.event);
    }
    MyUtilities::setPlayerToken(mine);
    MyUtilities::setFirstEntry();

    const auto expected = [&](bool inMyCountry, bool event) {
        std::vector<std::pair<int, const Profile*>> ranked;
        for (const Profile& p : profiles)
            if (!inMyCountry || p.address == profiles.back().address)
                ranked.emplace_back(event ? p.event : *std::max_element(p.runs.begin(), p.runs.end()), &p);
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<Shown> rows;
        for (const auto& [score, p] : ranked) rows.push_back({p->name, std::to_string(score), p == &profiles.back()});
        return rows;
    };

    load();
    menu().showSection("Leaderboard");
    auto& board = only<LeaderboardManager>();
    const struct {
        const char* press;
        LeaderboardLocation location;
        const char* period;
        bool inMyCountry;
    } steps[] = {
        {nullptr, LeaderboardLocation::world, "weekly", false},
        {leaderboardpanels::allTimeButton, LeaderboardLocation::world, "total", false},
        {leaderboardpanels::countryButton, LeaderboardLocation::country, "weekly", true},
        {leaderboardpanels::allTimeButton, LeaderboardLocation::country, "total", true},
        // From the country's all-time board back to the world: the weekly world board.
        {leaderboardpanels::worldButton, LeaderboardLocation::world, "weekly", false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.press ? step.press : "opening the section");
        if (step.press) {
            ASSERT_TRUE(engine.ui().clickByName(step.press));
        }
        ASSERT_TRUE(answered(board));
        EXPECT_EQ(board.location, step.location);
        EXPECT_EQ(board.period(), step.period);
        EXPECT_EQ(board.lineThisWeek->gameObject().activeSelf(), std::string(step.period) == "weekly");
        EXPECT_EQ(board.thisWeek->interactable, std::string(step.period) != "weekly");
        EXPECT_EQ(board.countrySelectedPanel->activeSelf(), step.location == LeaderboardLocation::country);
        EXPECT_EQ(shownRows(board), expected(step.inMyCountry, false));
        EXPECT_EQ(board.leaderboardScrollView->normalizedPosition(), glm::vec2(1.0f, 1.0f));
    }

    menu().showEventLeaderboardPanel();
    auto& event = only<EventLeaderboardManager>();
    ASSERT_TRUE(answered(event));
    EXPECT_EQ(shownRows(event), expected(false, true));

    // What the runner's dump says of both boards.
    const nlohmann::json dump = engine.stateReport().collect();
    EXPECT_EQ(dump["leaderboard"]["location"], "world");
    EXPECT_EQ(dump["leaderboard"]["period"], "weekly");
    ASSERT_EQ(dump["leaderboard"]["rows"].size(), profiles.size());
    EXPECT_EQ(dump["leaderboard"]["rows"][0], (nlohmann::json{{"rank", "1"}, {"name", "محمد العلي"}, {"score", "2100"}, {"isMe", false}}));
    EXPECT_EQ(dump["eventLeaderboard"]["mode"], "ramadan");
    EXPECT_EQ(dump["eventLeaderboard"]["rows"][0]["name"], "Zoë 🌙");
    EXPECT_EQ(dump["eventLeaderboard"]["status"], "shown");
    // The player's own standing stands under each list, from the reply's rank and score.
    EXPECT_EQ(dump["leaderboard"]["own"], (nlohmann::json{{"rank", "3"}, {"name", "Omar"}, {"score", "1500"}}));
    EXPECT_EQ(dump["eventLeaderboard"]["own"], (nlohmann::json{{"rank", "3"}, {"name", "Omar"}, {"score", "21"}}));
    EXPECT_TRUE(board.ownRow->mePanel->activeSelf());
}

// Without an account no name can be saved, so a first start with no network plays at once;
// the first-entry panel waits for the first scene start that has an account.
TEST_F(LeaderboardPanels, AFirstEntryWithoutAnAccountLetsThePlayerPlayAndAsksForTheNameLater) {
    ASSERT_TRUE(MyUtilities::isFirstEntry());
    ASSERT_FALSE(MyUtilities::hasPlayerToken());
    load();
    // The first entry is still open, but with no token the panel must stay hidden, or it would
    // stand in the way of StartArea below.
    EXPECT_FALSE(only<NicknamePanel>().gameObject().activeInHierarchy());
    ASSERT_TRUE(engine.ui().clickByName("StartArea"));
    frames(2);
    EXPECT_TRUE(GameManager::Instance->levelManager->isStarted) << "the run started";

    // No server runs in this test. The presence of a token is what the scene start looks at, so
    // made-up text will do.
    MyUtilities::setPlayerToken("an-account");
    load();
    EXPECT_TRUE(only<NicknamePanel>().gameObject().activeInHierarchy());
}

TEST_F(LeaderboardPanels, AFirstEntryNeedsASavedNameAndTheProfileShowsItTheNextFrame) {
    startServer();
    if (IsSkipped()) return;
    signIn();
    ASSERT_TRUE(MyUtilities::isFirstEntry());
    load();
    auto& nickname = only<NicknamePanel>();
    ASSERT_TRUE(nickname.gameObject().activeInHierarchy());
    EXPECT_FALSE(nickname.closeButton->activeSelf());
    // No name is stored: the field is empty and hints in the interface's language.
    EXPECT_EQ(nickname.inputField->text(), "");
    EXPECT_EQ(nickname.inputField->placeholder, Strings::current().text("nickname.placeholder"));
    ASSERT_TRUE(Strings::current().setLanguage("ar"));
    frames(1);
    EXPECT_EQ(nickname.inputField->placeholder, Strings::current().text("nickname.placeholder"));
    EXPECT_NE(nickname.inputField->placeholder, "Your nickname");
    ASSERT_TRUE(Strings::current().setLanguage("en"));
    frames(1);

    // An empty name sends nothing.
    ASSERT_TRUE(engine.ui().clickByName(leaderboardpanels::saveNameButton));
    EXPECT_EQ(nickname.savesInFlight(), 0);
    EXPECT_TRUE(ServerComponent::Instance->loadingItems.empty());

    // Typed through the UI, cut at the limit the server also keeps.
    nickname.inputField->focus();
    const std::string typed = "نور الهدى Lantern";
    engine.ui().typeText(typed);
    ASSERT_EQ(nickname.inputField->text(), typed);

    // The server stopped: the save and its one retry fail, the panel stays with the text.
    const std::string url = server->baseUrl();
    server.reset();
    nickname.save();
    EXPECT_EQ(nickname.savesInFlight(), 1);
    ASSERT_TRUE(testsupport::pumpUntil(engine, [&] { return nickname.savesInFlight() == 0 && idle(); }));
    frames(2);
    EXPECT_TRUE(nickname.gameObject().activeInHierarchy());
    EXPECT_TRUE(MyUtilities::isFirstEntry());
    EXPECT_EQ(nickname.inputField->text(), typed);
    nickname.hide();
    EXPECT_TRUE(nickname.gameObject().activeInHierarchy());
    EXPECT_EQ(engine.stateReport().collect()["nickname"],
              (nlohmann::json{{"shown", true},
                              {"closeButton", false},
                              {"text", typed},
                              {"placeholder", "Your nickname"},
                              {"firstEntry", true},
                              {"saving", 0}}));

    // Back on line: the save closes the panel, and the profile shows the name a frame later.
    startServer();
    signIn();
    menu().showSection("Leaderboard");
    frames(1);
    auto& profile = only<ProfilePanel>();
    EXPECT_EQ(profile.nicknameText->text(), "Player");
    nickname.save();
    ASSERT_TRUE(testsupport::pumpUntil(engine, [&] { return nickname.savesInFlight() == 0; }));
    EXPECT_FALSE(nickname.gameObject().activeInHierarchy());
    EXPECT_FALSE(MyUtilities::isFirstEntry());
    frames(1);
    EXPECT_EQ(profile.nicknameText->text(), typed);

    // Later openings have the close control, and it closes.
    ASSERT_TRUE(engine.ui().clickByName(leaderboardpanels::editNameButton));
    ASSERT_TRUE(nickname.gameObject().activeInHierarchy());
    EXPECT_TRUE(nickname.closeButton->activeSelf());
    EXPECT_EQ(nickname.inputField->text(), typed);

    // The longest name the field lets through, in the widest characters, the server takes.
    nickname.inputField->setText("");
    nickname.inputField->focus();
    for (int i = 0; i < 30; ++i) engine.ui().typeText("🌙");
    EXPECT_EQ(nickname.inputField->text().size(), NicknamePanel::nameCharacterLimit * 4);
    nickname.save();
    ASSERT_TRUE(testsupport::pumpUntil(engine, [&] { return nickname.savesInFlight() == 0; }));
    EXPECT_FALSE(nickname.gameObject().activeInHierarchy());
    EXPECT_EQ(MyUtilities::getName(), nickname.inputField->text());

    nickname.showNickname();
    ASSERT_TRUE(engine.ui().clickByName(leaderboardpanels::closeNicknameButton));
    EXPECT_FALSE(nickname.gameObject().activeInHierarchy());
}

// Holds every request until `expected` have come, then answers them newest first, each with a
// board named after its own type and location.
class ReverseOrderServer {
public:
    // Binds to port 0 so that the system picks a free port, then reads the chosen one back with
    // getsockname. The thread starts last, when the socket is listening and the other members are
    // ready for it.
    explicit ReverseOrderServer(std::size_t expected) {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 16);
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        worker = std::thread([this, expected] { serve(expected); });
    }
    ~ReverseOrderServer() {
        // The loop polls for 20 ms at a time, so it soon sees the flag even if the expected
        // requests never come. The listener is closed after the join because the worker uses it
        // until then.
        running = false;
        worker.join();
        ::close(listener);
    }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
    std::vector<std::string> answeredBoards() const {
        // The test asks for this list while the worker may be adding to it, so it gets a copy made
        // under the lock.
        const std::lock_guard lock(guard);
        return answered;
    }

    // Turns a form body into a board name: "type=weekly&location=world" gives "world-weekly". For
    // type the match is at 0 and the next & at 11, so 11 - 0 - 4 - 1 = 6 characters are taken from
    // position 5. For the last field find returns npos; the length is then huge and substr stops
    // at the end of the text. A missing field gives an empty part.
    static std::string boardOf(const std::string& body) {
        const auto value = [&](const std::string& name) {
            const auto at = body.find(name + "=");
            return at == std::string::npos ? std::string() : body.substr(at + name.size() + 1, body.find('&', at) - at - name.size() - 1);
        };
        return value("location") + "-" + value("type");
    }

private:
    void serve(std::size_t expected) {
        // Open connections in order of arrival, each with the board it asked for.
        std::vector<std::pair<int, std::string>> held;
        while (running) {
            pollfd waiting{listener, POLLIN, 0};
            // Once enough requests are held the poll is skipped and the loop goes on to answer
            // them.
            if (held.size() < expected && ::poll(&waiting, 1, 20) > 0) {
                const int connection = ::accept(listener, nullptr, nullptr);
                if (connection >= 0) held.emplace_back(connection, boardOf(readRequest(connection)));
                continue;
            }
            if (held.size() < expected) continue;
            // Backwards through the arrivals, so the oldest request gets its reply last, the case
            // a board must cope with.
            for (auto it = held.rbegin(); it != held.rend(); ++it) {
                const nlohmann::json reply = {
                    {"result", "success"},
                    {"data", {{"users", {{{"name", it->second}, {"score", "1"}, {"isCurrentUser", false}}}}, {"rank", 0}}}};
                const std::string body = reply.dump();
                // Content-Length counts bytes, as size() does. The connection is closed after each
                // reply, so a later request has to open a new one and come through accept.
                const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                             std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
                ::send(it->first, response.data(), response.size(), MSG_NOSIGNAL);
                ::close(it->first);
                {
                    // The lock covers just the push, so the test can read the list during the
                    // pause that follows. An entry means the reply was sent, not that the game has
                    // handled it.
                    const std::lock_guard lock(guard);
                    answered.push_back(it->second);
                }
                // Each reply reaches the game before the next leaves.
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
            }
            // The sockets are closed by now; clearing the list starts a new round and keeps the
            // cleanup below from closing them twice.
            held.clear();
        }
        // Requests still held when the server stops get no answer, but their sockets must be
        // closed.
        for (const auto& [connection, board] : held) ::close(connection);
    }
    // A request can arrive in several pieces, so this reads on until the headers and the announced
    // body are there. A second of silence, an error or a closed connection ends it with whatever
    // has come.
    static std::string readRequest(int connection) {
        std::string raw;
        char buffer[4096];
        for (;;) {
            pollfd readable{connection, POLLIN, 0};
            if (::poll(&readable, 1, 1000) <= 0) break;
            const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            raw.append(buffer, static_cast<std::size_t>(n));
            const auto headerEnd = raw.find("\r\n\r\n");
            if (headerEnd == std::string::npos) continue;
            const auto mark = raw.find("Content-Length: ");
            // The text "Content-Length: " is 16 characters long, so the number starts there.
            // Without that header no body is expected.
            const std::size_t wanted = mark == std::string::npos ? 0 : std::stoul(raw.substr(mark + 16));
            // With headers ending at 180 and a body of 40 bytes, 224 bytes are needed: the blank
            // line between them adds 4.
            if (raw.size() >= headerEnd + 4 + wanted) return raw.substr(headerEnd + 4);
        }
        return raw;
    }

    int listener = -1;
    int port = 0;
    // Cleared by the test's thread and read by the worker, hence atomic.
    std::atomic<bool> running{true};
    std::thread worker;
    // Mutable so that the const answeredBoards() can lock it.
    mutable std::mutex guard;
    std::vector<std::string> answered;
};

TEST_F(LeaderboardPanels, OnlyTheLatestRequestsReplyFillsTheList) {
    // Three requests are expected: the one made by opening the section and one for each of the two
    // presses. With fewer the peer would answer none of them.
    ReverseOrderServer peer(3);
    online.emplace(peer.baseUrl());
    // The peer does not check tokens; the game just has to have one.
    MyUtilities::setPlayerToken(std::string(64, 'a'));
    MyUtilities::setFirstEntry();
    load();
    menu().showSection("Leaderboard");
    // Lets the section start its own request before the buttons are pressed.
    frames(1);
    auto& board = only<LeaderboardManager>();
    // Quickly: the section's own weekly world request, all time, then the country.
    ASSERT_TRUE(engine.ui().clickByName(leaderboardpanels::allTimeButton));
    ASSERT_TRUE(engine.ui().clickByName(leaderboardpanels::countryButton));
    // Sending is not receiving: the peer's list shows that the replies have left, and idle() that
    // the game has taken them in.
    ASSERT_TRUE(testsupport::pumpUntil(engine, [&] { return peer.answeredBoards().size() == 3 && idle(); }));
    frames(2);
    // The requests went out as world-weekly, world-total and country-weekly, so this is their
    // exact reverse. If it fails, the check on the row below proves nothing.
    EXPECT_EQ(peer.answeredBoards(), (std::vector<std::string>{"country-weekly", "world-total", "world-weekly"}));
    ASSERT_EQ(board.rows.size(), 1u);
    // The latest request was answered first, and two older replies came in after it. A list that
    // accepted each reply would now show world-weekly, the last to arrive.
    EXPECT_EQ(board.rows[0]->nameText->text(), "country-weekly");
    EXPECT_EQ(board.status(), LeaderboardList::Status::shown);
}

}  // namespace
