// A small game scene for the item tests: the managers the items call (run controller, scroller,
// generator, notes, audio, missions, power-ups) wired through their Instances without waking the
// run, so each test drives the flags and frames itself; a pool of bare item templates; a rider
// with a "Player" volume at the origin and a ground piece the generator knows.
#pragma once

#include "engine/core/Engine.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <glm/glm.hpp>

#include <gtest/gtest.h>

namespace engine {
class GameObject;
class TriggerVolume;
}  // namespace engine

namespace game {
class AudioManager;
class GameManager;
class LevelManager;
class MissionManager;
class NotesManager;
class ObjectPooler;
class ObstacleManager;
class Player;
class SkillManager;
}  // namespace game

namespace itemtest {

class ItemsFixture : public ::testing::Test {
protected:
    ItemsFixture();
    ~ItemsFixture() override;

    void frames(int count, float dt = 1.0f / 60.0f);
    void seconds(float s, float dt = 1.0f / 60.0f);
    // A volume of the given tag that moves (like the rider's), at a world position.
    engine::TriggerVolume& movingVolume(const std::string& tag, const glm::vec3& at, const glm::vec3& size);
    // Takes an item from the pool by tag and places it on the ground piece at (x, y, z).
    engine::GameObject& place(const std::string& tag, const glm::vec3& at);
    int missionSteps(int mission) const;

    engine::testing::TemporaryDirectory directory;
    engine::PreferenceStore preferences{directory.path()};
    engine::CredentialStore credentials{directory.path(), engine::CredentialStore::Backend::File};
    engine::Engine engine;
    game::ObjectPooler* pool = nullptr;
    game::GameManager* manager = nullptr;
    game::LevelManager* level = nullptr;
    game::ObstacleManager* generator = nullptr;
    game::NotesManager* notes = nullptr;
    game::AudioManager* audio = nullptr;
    game::MissionManager* missions = nullptr;
    game::SkillManager* skills = nullptr;
    game::Player* player = nullptr;
    engine::GameObject* rider = nullptr;
    engine::GameObject* ground = nullptr;
};

}  // namespace itemtest
