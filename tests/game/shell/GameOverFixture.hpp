// A small "Game" scene for the game-over screen's and the revive's tests: pool, scroller,
// generator and run controller on one empty chunk template, the real game-over screen, and the
// advertising manager over a scripted rewarded-video service. Deaths are caused by calling
// LevelManager::setGameOver with an obstacle standing on the nearest piece.
#pragma once

#include "engine/core/Engine.hpp"
#include "engine/platform/FakeRewardedVideo.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/run/GameDataFile.hpp"

#include "tests/support/TemporaryDirectory.hpp"

#include <memory>
#include <string_view>

namespace engine {
class GameObject;
class UiButton;
}  // namespace engine

namespace game {
class GameManager;
class GameOverCanvasManager;
class LevelManager;
class MenuMaanager;
class MyTapdaqManager;
class ObstacleManager;
}  // namespace game

namespace gameovertest {

// Registers the small "Game" scene on the engine, on this game data. Besides the run it holds
// a scripted rider: the start key starts the run, the down key hits an obstacle on the nearest
// piece, so input scripts can drive whole cycles.
void registerGameScene(engine::Engine& engine, std::shared_ptr<game::GameDataFile> data);
std::shared_ptr<game::GameDataFile> gameData();

// A fresh profile in a temporary directory, bound to MyUtilities while it lives.
struct TestProfile {
    engine::testing::TemporaryDirectory directory;
    engine::PreferenceStore preferences{directory.path()};
    engine::CredentialStore credentials{directory.path(), engine::CredentialStore::Backend::File};
    TestProfile();
};

struct GameOverScene {
    static constexpr int revivePrice = 5;
    static constexpr float dt = 1.0f / 60.0f;

    TestProfile profile;
    engine::Engine engine;
    engine::FakeRewardedVideo& video;
    std::shared_ptr<game::GameDataFile> data;

    // Of the scene now loaded; a restart replaces them.
    game::GameManager* manager = nullptr;
    game::LevelManager* level = nullptr;
    game::ObstacleManager* generator = nullptr;
    game::MenuMaanager* menu = nullptr;
    game::GameOverCanvasManager* screen = nullptr;

    // Loads "Game" and starts the run; the advertising manager is configured and, when
    // videoReady, has a video ready.
    explicit GameOverScene(bool videoReady = true);

    void frames(int count, float step = dt);
    void seconds(float total) { frames(static_cast<int>(total / dt + 0.5f)); }
    // Scrolls a little (so the run has a score), then hits an obstacle on the nearest piece.
    engine::GameObject& die();
    // Presses a button by its object name, as an input script does.
    bool press(std::string_view name);
    engine::UiButton& button(std::string_view name);
    // The video that is showing reports a reward (valid or not) or none, then its close; both
    // are delivered.
    void finishVideo(bool reward, bool valid = true);
    // Picks the scene's managers up again after a scene load.
    void rebind();

    game::MyTapdaqManager& ads();
    bool offerShown() const;
    bool resultShown() const;
    bool shortageShown() const;
    float ringFill() const;
};

}  // namespace gameovertest
