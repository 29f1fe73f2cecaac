#include "tests/game/player/RiderFixture.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "engine/render/Camera.hpp"
#include "game/missions/MissionManager.hpp"
#include "game/player/CameraFollow.hpp"
#include "game/player/Player.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/scenes/RiderTemplates.hpp"
#include "game/shell/sound/AudioManager.hpp"
#include "game/store/SkinManager.hpp"
#include "game/store/StoreContent.hpp"

namespace ridertest {

using namespace game;

RiderScene::RiderScene(bool started) {
    MyUtilities::useStores(preferences, credentials);
    RiderTemplates::registerAll(engine.templates());
    auto& scene = engine.scene();

    auto& levelObject = scene.createObject("LevelManager", nullptr, false);
    level = &levelObject.addComponent<LevelManager>();
    level->isStarted = started;
    level->movementSpeed = level->initialMovementSpeed = 8.0f;
    levelObject.setActive(true);

    auto& managers = scene.createObject("Managers", nullptr, false);
    manager = &managers.addComponent<GameManager>();
    missions = &managers.addComponent<MissionManager>();
    skills = &managers.addComponent<SkillManager>();
    audio = &scene.createObject("Audio").addComponent<AudioManager>();
    skins = &managers.addComponent<SkinManager>();
    skins->boardDataFile = StoreContent::boards();
    skins->characterDataFile = StoreContent::characters();
    manager->missionManager = missions;
    manager->skillManager = skills;
    manager->audioManager = audio;
    audio->listenTo(manager->events);
    manager->skinManager = skins;
    manager->levelManager = level;
    manager->gameDatafile = std::make_shared<GameDataFile>();
    manager->gameDatafile->switchSkinEvery = 1000000;
    manager->gameDatafile->incrementLevelEvery = 1000000.0f;
    GameManager::Instance = manager;

    player = &RiderTemplates::buildRider(engine);
    player->device = &device;
    level->player = player;
    manager->player = player;
    auto& cameraObject = scene.createObject("Camera");
    cameraObject.transform().setLocalPosition({0.0f, 3.4f, -6.5f});
    cameraObject.addComponent<engine::Camera>();
    camera = &RiderTemplates::followWith(cameraObject, *player);
    player->setCharacter(MyUtilities::getCurrentCharacter(), false);
    player->setBoard(MyUtilities::getCurrentBoard(), false);
    frames(1);
}

RiderScene::~RiderScene() {
    // Cleared only if it is still this scene's manager, so that a later scene's instance survives.
    if (GameManager::Instance == manager) GameManager::Instance = nullptr;
}

void RiderScene::frames(int count, float dt) {
    for (int i = 0; i < count; ++i) engine.step(dt);
}

float RiderScene::y() const { return player->transform().position().y; }
float RiderScene::x() const { return player->transform().position().x; }

engine::GameObject& RiderScene::volume(const std::string& tag, glm::vec3 at, glm::vec3 size) {
    auto& object = engine.scene().createObject(tag);
    object.setTag(tag);
    object.transform().setPosition(at);
    object.addComponent<engine::TriggerVolume>(glm::vec3(0.0f), size);
    return object;
}

}  // namespace ridertest
