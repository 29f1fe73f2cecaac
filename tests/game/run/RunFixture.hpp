// A small game scene for the run's tests: pool, scroller, generator and run controller wired
// in the scene's wake order, with bare templates (a chunk per world, the switch tunnel, coins,
// lanterns, event collectables and obstacles 0 to 31 tagged "Obs<N>").
#pragma once

#include "engine/core/Engine.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/run/GameDataFile.hpp"

#include "tests/support/TemporaryDirectory.hpp"

#include <memory>
#include <string>
#include <vector>

namespace game {
class GameManager;
class LevelManager;
class ObjectPooler;
class ObstacleManager;
class MenuMaanager;
class Player;
class SkillManager;
}  // namespace game

namespace runtest {

// A lane of 45 tokens: "-" everywhere but the given (slot, token) pairs.
std::string lane(std::initializer_list<std::pair<int, const char*>> at = {});
std::string repeated(int from, int count, const char* token);

// One level with one variant per world given, all other values as set after.
std::shared_ptr<game::GameDataFile> oneLevel(const std::vector<std::pair<game::World, game::Lanes>>& variants);

// A fresh profile in a temporary directory, bound to MyUtilities while it lives.
struct TestProfile {
    engine::testing::TemporaryDirectory directory;
    engine::PreferenceStore preferences{directory.path()};
    engine::CredentialStore credentials{directory.path(), engine::CredentialStore::Backend::File};
    TestProfile();
};

struct RunScene {
    TestProfile profile;
    engine::Engine engine;
    std::shared_ptr<game::GameDataFile> data;
    game::ObjectPooler* pool = nullptr;
    game::LevelManager* level = nullptr;
    game::ObstacleManager* generator = nullptr;
    game::GameManager* manager = nullptr;
    game::MenuMaanager* menu = nullptr;
    game::Player* player = nullptr;
    game::SkillManager* skills = nullptr;

    struct Options {
        int chunksPerWorld = 4;
        int obstaclesEach = 6;
        int coins = 40;
        bool expand = true;
        bool debugMode = false;
    };
    // Builds and wakes the scene (the first pieces are laid) on a fresh profile.
    explicit RunScene(std::shared_ptr<game::GameDataFile> data, Options options);
    explicit RunScene(std::shared_ptr<game::GameDataFile> data) : RunScene(std::move(data), Options{}) {}

    void frames(int count, float dt = 1.0f / 60.0f);
};

}  // namespace runtest
