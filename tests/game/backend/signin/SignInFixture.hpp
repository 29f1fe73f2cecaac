// The start-up scene on a profile of its own, scripted platform sign-in, push and device, and a
// game server that is either a scripted peer (answers per API path, records every request)
// or a real game-server process. Steps let each frame's requests finish before the next one,
// as the runner does, so seconds of the flow are frames of the fixed clock.
#pragma once

#include "engine/core/Engine.hpp"
#include "engine/platform/FakeDevice.hpp"
#include "engine/platform/FakePlatformSignIn.hpp"
#include "engine/platform/FakePushNotifications.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/backend/ServerComponent.hpp"
#include "game/backend/signin/SocialAuth.hpp"
#include "game/backend/signin/SplashManager.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/scenes/StartupScreen.hpp"
#include "tests/support/BackendTestSetup.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace game::testing {

// A game server that answers each API path as the test says and records what it was sent.
class ScriptedServer {
public:
    struct Answer {
        int status = 200;
        nlohmann::json body;
    };
    struct Request {
        std::string method;
        std::string path;  // after /api/v1
        std::map<std::string, std::string> params;
        std::string authorization;
    };

    ScriptedServer() {
        answers["/user/config"] = {200, {{"result", "success"},
                                         {"data",
                                          {{{"key", "ios_version"}, {"value", "1.0.4,1.0.5"}},
                                           {{"key", "ios_url"}, {"value", "https://store.example/app"}}}}}};
        answers["/anonymous"] = {200, login("anon-token", "Player 7")};
        answers["/retrieveAccount"] = {404, {{"result", "error"}, {"message", "No account is linked to this platform user"}}};
        answers["/user/associateAccount"] = {200, login("linked-token", "Amal")};
        answers["/user/progress"] = {
            200, {{"result", "success"}, {"progress", R"({"coins":900,"specialCurrency":4,"purchasedBoards":[],"purchasedCharacters":[]})"}}};
        answers["/user/onesignal"] = {200, {{"result", "success"}}};
        const auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            const std::lock_guard lock(mutex);
            const std::string path = req.matches[1];
            received.push_back({req.method, path, {req.params.begin(), req.params.end()},
                                req.get_header_value("Authorization")});
            const auto found = answers.find(path);
            const Answer answer = found == answers.end() ? Answer{404, {{"message", "no such path"}}} : found->second;
            res.status = answer.status;
            res.set_content(answer.body.dump(), "application/json");
        };
        http.Get(R"(/+api/v1(/.*))", handle);
        http.Post(R"(/+api/v1(/.*))", handle);
        port = http.bind_to_any_port("127.0.0.1");
        serving = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ScriptedServer() {
        http.stop();
        serving.join();
    }

    static nlohmann::json login(const std::string& token, const std::string& name) {
        return {{"result", "success"}, {"data", {{"token", token}, {"user", {{"id", "1"}, {"name", name}}}}}};
    }
    void set(const std::string& path, Answer answer) {
        const std::lock_guard lock(mutex);
        answers[path] = std::move(answer);
    }
    std::vector<Request> requests() const {
        const std::lock_guard lock(mutex);
        return received;
    }
    // The paths asked, in order, leaving out the configuration, progress and push calls.
    std::vector<std::string> accountRequests() const {
        std::vector<std::string> paths;
        for (const Request& r : requests())
            if (r.path == "/anonymous" || r.path == "/retrieveAccount" || r.path == "/user/associateAccount")
                paths.push_back(r.path);
        return paths;
    }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

private:
    httplib::Server http;
    std::thread serving;
    int port = 0;
    mutable std::mutex mutex;
    std::map<std::string, Answer> answers;
    std::vector<Request> received;
};

// One launch of the game on a profile: the start-up scene and a stand-in "Game".
class Launch {
public:
    enum class GameScene { StandIn, Real };

    Launch(const std::filesystem::path& profile, const std::string& baseUrl, GameScene game = GameScene::StandIn)
        : preferences(profile), credentials(profile, engine::CredentialStore::Backend::File), settings(baseUrl) {
        MyUtilities::useStores(preferences, credentials);
        signIn = &engine.platform().use(std::make_unique<engine::FakePlatformSignIn>());
        push = &engine.platform().use(std::make_unique<engine::FakePushNotifications>());
        device = &engine.platform().use(std::make_unique<engine::FakeDevice>());
        if (game == GameScene::Real) registerGameScenes(engine);
        engine.registerScene(StartupScreen::sceneName, [this](engine::Engine& e) { splash = &StartupScreen::build(e); });
        if (game == GameScene::StandIn) engine.registerScene("Game", [this](engine::Engine&) { ++gameLoads; });
    }

    void start() { engine.loadScene(StartupScreen::sceneName); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine.step(1.0f / 60.0f);
            ++framesRun;
            if (ServerComponent::Instance) ServerComponent::Instance->finishTransfers(std::chrono::seconds(5));
        }
    }
    void seconds(float s) { step(static_cast<int>(s * 60.0f + 0.5f)); }
    // Steps until "Game" has loaded, at most `most` seconds of the fixed clock.
    bool untilGame(float most = 20.0f) {
        while (engine.activeSceneName() != "Game" && framesRun < static_cast<int>(most * 60.0f)) step();
        return engine.activeSceneName() == "Game";
    }

    SocialAuth& flow() const { return *SocialAuth::Instance; }
    std::string state() const { return SocialAuth::Instance ? signInStateName(SocialAuth::Instance->state) : ""; }

    engine::PreferenceStore preferences;
    engine::CredentialStore credentials;
    testsupport::ScopedServerSettings settings;
    engine::Engine engine;
    engine::FakePlatformSignIn* signIn = nullptr;
    engine::FakePushNotifications* push = nullptr;
    engine::FakeDevice* device = nullptr;
    SplashManager* splash = nullptr;
    int gameLoads = 0;
    int framesRun = 0;
};

}  // namespace game::testing
