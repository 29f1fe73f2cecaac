// A small scene for the rider's tests: a started scroller with no pieces, the managers the
// rider calls (reached through a run controller that is wired but never woken), the rider
// built by its templates with the saved character and board, and the camera following it.
#pragma once

#include "engine/core/Engine.hpp"
#include "engine/platform/FakeDevice.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace engine {
class GameObject;
class TriggerVolume;
}  // namespace engine

namespace game {
class AudioManager;
class CameraFollow;
class GameManager;
class LevelManager;
class MissionManager;
class Player;
class SkillManager;
class SkinManager;
}  // namespace game

namespace ridertest {

struct RiderScene {
    engine::testing::TemporaryDirectory directory;
    engine::PreferenceStore preferences{directory.path()};
    engine::CredentialStore credentials{directory.path(), engine::CredentialStore::Backend::File};
    engine::FakeDevice device;
    engine::Engine engine;
    game::LevelManager* level = nullptr;
    game::GameManager* manager = nullptr;
    game::MissionManager* missions = nullptr;
    game::SkillManager* skills = nullptr;
    game::AudioManager* audio = nullptr;
    game::SkinManager* skins = nullptr;
    game::Player* player = nullptr;
    game::CameraFollow* camera = nullptr;

    explicit RiderScene(bool started = true);
    ~RiderScene();

    void frames(int count, float dt = 1.0f / 60.0f);
    float y() const;
    float x() const;
    // A still trigger volume with this tag, centred at a world point.
    engine::GameObject& volume(const std::string& tag, glm::vec3 at, glm::vec3 size);
};

}  // namespace ridertest
