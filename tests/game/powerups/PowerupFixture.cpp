#include "tests/game/powerups/PowerupFixture.hpp"

#include "engine/core/GameObject.hpp"
#include "game/items/Coin.hpp"
#include "game/items/NotesManager.hpp"
#include "game/missions/MissionDataFile.hpp"
#include "game/shell/menus/MissionDropdownPanel.hpp"
#include "game/missions/MissionManager.hpp"
#include "game/player/Player.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/run/ObjectPooler.hpp"
#include "game/run/ObstacleManager.hpp"
#include "game/scenes/PowerupTemplates.hpp"
#include "tests/game/missions/TodaysMissions.hpp"

namespace game::testing {

void PowerupFixture::SetUp() {
    ProfileFixture::SetUp();
    engine = std::make_unique<engine::Engine>();
    auto& scene = engine->scene();
    auto& templates = engine->templates();
    PowerupTemplates::registerAll(templates);
    templates.add("Coin", "Coin", [](engine::GameObject& root) { root.addComponent<Coin>(); });

    auto& poolObject = scene.createObject("Pool", nullptr, false);
    auto& pool = poolObject.addComponent<ObjectPooler>();
    pool.itemsToPool = PowerupTemplates::poolItems();
    pool.itemsToPool.push_back({10, "Coin", true});
    poolObject.setActive(true);
    pool.init();

    auto& hubObject = scene.createObject("Hub", nullptr, false);
    hub = &hubObject.addComponent<GameManager>();
    level = &hubObject.addComponent<LevelManager>();
    generator = &hubObject.addComponent<ObstacleManager>();
    notes = &hubObject.addComponent<NotesManager>();
    banner = &scene.createObject("Banner").addComponent<MissionDropdownPanel>();
    player = &scene.createObject("Rider", nullptr, false).addComponent<Player>();
    player->magnetCollider = &scene.createObject("Magnet", nullptr, false);
    player->speedParticles = &scene.createObject("SpeedParticles", nullptr, false);
    player->shield = &scene.createObject("ShieldLook", nullptr, false);
    level->movementSpeed = 10.0f;
    level->initialMovementSpeed = 10.0f;
    hub->levelManager = level;
    hub->obstacleManager = generator;
    hub->notesManager = notes;
    hub->player = player;
    hub->missionDropdownPanel = banner;
    banner->listenTo(hub->events);
    GameManager::Instance = hub;

    auto& missionObject = scene.createObject("Missions", nullptr, false);
    missions = &missionObject.addComponent<MissionManager>();
    auto list = std::make_shared<MissionDataFile>();
    for (std::size_t i = 0; i < missionNames.size(); ++i)
        list->missions.push_back({static_cast<MissionID>(i), 1000, 10, std::string(missionNames[i])});
    missions->missionDataFile = list;
    missionObject.setActive(true);
    hub->missionManager = missions;
}

// The static pointer is cleared before the engine frees the hub it points to, and the profile goes
// last, after the objects that may use it.
void PowerupFixture::TearDown() {
    GameManager::Instance = nullptr;
    engine.reset();
    ProfileFixture::TearDown();
}

std::shared_ptr<SkillDataFile> PowerupFixture::testCatalogue() {
    auto catalogue = std::make_shared<SkillDataFile>();
    // The index becomes the SkillName, so skillNames must keep the enum's order. With these
    // numbers a record at level 2 lasts 10 + 2 × 2 = 14 seconds and costs 100 × 1.5 × 1.5 = 225.
    // The short Magnet time keeps the tests that wait for its end brief.
    for (std::size_t i = 0; i < skillNames.size(); ++i) {
        SkillData data;
        data.id = static_cast<SkillName>(i);
        data.icon = "icon_" + std::string(skillNames[i]);
        data.itemTemplate = "Pickup" + std::string(skillNames[i]);
        data.maxLevel = 3;
        data.baseTime = data.id == SkillName::Magnet ? 4.0f : 10.0f;
        data.timePerLevel = 2.0f;
        data.multiplier = 1.5f;
        data.basePrice = 100;
        data.decreaseEvery = 2;
        catalogue->skills.push_back(data);
    }
    return catalogue;
}

// The object stays inactive until the catalogue and the panel are in place. The closing frame has
// zero length, so the manager gets its first step without any countdown losing time.
void PowerupFixture::buildSkills(std::shared_ptr<SkillDataFile> catalogue) {
    auto& object = engine->scene().createObject("Skills", nullptr, false);
    skills = &object.addComponent<SkillManager>();
    skills->skillDataFile = std::move(catalogue);
    panel = &PowerupTemplates::buildCooldownPanel(*engine, *skills);
    object.setActive(true);
    hub->skillManager = skills;
    frames(1, 0.0f);
}

void PowerupFixture::drawMissions(std::initializer_list<MissionID> kinds) { drawTodaysMissions(*missions, kinds); }

void PowerupFixture::layGround(std::initializer_list<float> depths) {
    for (float z : depths) {
        auto& ground = engine->scene().createObject("Ground");
        ground.transform().setPosition({0.0f, 0.0f, z});
        level->groundPlanes.push_back(&ground);
    }
}

void PowerupFixture::frames(int count, float dt) {
    for (int i = 0; i < count; ++i) engine->step(dt);
}

}  // namespace game::testing
