#include "tests/game/items/ItemsFixture.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "game/items/Coin.hpp"
#include "game/items/EventCollectable.hpp"
#include "game/items/Fanous.hpp"
#include "game/items/Note.hpp"
#include "game/items/NotesManager.hpp"
#include "game/missions/MissionManager.hpp"
#include "tests/game/missions/TodaysMissions.hpp"
#include "game/player/Player.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/run/ObjectPooler.hpp"
#include "game/run/ObstacleManager.hpp"
#include "game/shell/sound/AudioManager.hpp"

namespace itemtest {

using namespace game;

namespace {

// Leaves out the last argument that the rider's and the magnets' volumes pass as true, so items
// are not marked as moving volumes.
void itemVolume(engine::GameObject& root) { root.addComponent<engine::TriggerVolume>(glm::vec3(0.0f), glm::vec3(0.6f)); }

void addTemplates(engine::TemplateLibrary& t) {
    t.add("Coin", "Coin", [](engine::GameObject& root) {
        Coin& coin = root.addComponent<Coin>();
        coin.speed = 12.0f;
        auto& holder = root.scene().createObject("Visuals", &root);
        // The order matters: the tests reach the first coin as child(0) and the second, seen only
        // in the double look, as child(1), each with its mesh below it.
        for (const char* name : {"First", "Second"}) {
            auto& visual = root.scene().createObject(name, &holder);
            root.scene().createObject("Mesh", &visual);
        }
        coin.doubleCoin = &holder;
        coin.animator = &root.addComponent<engine::Animator>(Coin::splitController());
        itemVolume(root);
    });
    t.add("Fanous", "Fanous", [](engine::GameObject& root) {
        root.addComponent<Fanous>();
        itemVolume(root);
    });
    t.add("EventCollectable", "EventCollectable", [](engine::GameObject& root) {
        root.addComponent<EventCollectable>();
        itemVolume(root);
    });
    for (NoteID id : {NoteID::GoldenNote, NoteID::Note1, NoteID::Note2, NoteID::Note3, NoteID::Note4}) {
        const std::string name(noteName(id));
        // The id is captured by value because the builder is run later, when the loop variable is
        // gone.
        t.add(name, name, [id](engine::GameObject& root) {
            root.addComponent<Note>(id);
            itemVolume(root);
        });
    }
}

}  // namespace

ItemsFixture::ItemsFixture() {
    MyUtilities::useStores(preferences, credentials);
    addTemplates(engine.templates());
    auto& scene = engine.scene();

    auto& poolObject = scene.createObject("Pool");
    pool = &poolObject.addComponent<ObjectPooler>();
    for (const char* name : {"Coin", "Fanous", "EventCollectable", "GoldenNote", "Note1", "Note2", "Note3", "Note4"})
        pool->itemsToPool.push_back({name == std::string("Coin") ? 8 : 1, name, true});
    pool->init();

    rider = &scene.createObject("Rider");
    rider->setTag("Player");
    player = &rider->addComponent<Player>();
    rider->addComponent<engine::TriggerVolume>(glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0.8f, 1.0f, 0.9f), true);

    // Woken: the audio manager and the notes manager read their settings and data on wake.
    auto& live = scene.createObject("LiveManagers");
    audio = &live.addComponent<AudioManager>();
    notes = &live.addComponent<NotesManager>();

    auto& sleeping = scene.createObject("Managers", nullptr, false);
    manager = &sleeping.addComponent<GameManager>();
    level = &sleeping.addComponent<LevelManager>();
    generator = &sleeping.addComponent<ObstacleManager>();
    missions = &sleeping.addComponent<MissionManager>();
    game::testing::drawTodaysMissions(*missions, {MissionID::CollectCoins});
    skills = &sleeping.addComponent<SkillManager>();
    manager->gameDatafile = std::make_shared<GameDataFile>();
    manager->obstacleManager = generator;
    manager->levelManager = level;
    manager->notesManager = notes;
    manager->audioManager = audio;
    audio->listenTo(manager->events);
    manager->missionManager = missions;
    manager->skillManager = skills;
    manager->player = player;
    level->player = player;
    GameManager::Instance = manager;
    LevelManager::Instance = level;

    ground = &scene.createObject("Ground");
    generator->obstaclesInChunks[ground];
    engine.step(1.0f / 60.0f);
}

// The body runs before the engine member is destroyed, so the global pointers are cleared while
// the managers still exist and do not dangle into the next test.
ItemsFixture::~ItemsFixture() {
    GameManager::Instance = nullptr;
    LevelManager::Instance = nullptr;
}

void ItemsFixture::frames(int count, float dt) {
    for (int i = 0; i < count; ++i) engine.step(dt);
}

// Adding a half rounds to the nearest frame: 0.45 seconds at 1/60 is 27 frames, even if the
// division comes out slightly below 27.
void ItemsFixture::seconds(float s, float dt) { frames(static_cast<int>(s / dt + 0.5f), dt); }

engine::TriggerVolume& ItemsFixture::movingVolume(const std::string& tag, const glm::vec3& at, const glm::vec3& size) {
    auto& object = engine.scene().createObject(tag + "Volume");
    object.setTag(tag);
    object.transform().setPosition(at);
    return object.addComponent<engine::TriggerVolume>(glm::vec3(0.0f), size, true);
}

engine::GameObject& ItemsFixture::place(const std::string& tag, const glm::vec3& at) {
    engine::GameObject* item = pool->GetPooledObjectByTag(tag);
    EXPECT_NE(item, nullptr) << tag;
    // Parent and position are set before the item is activated, so it wakes in its final place and
    // cannot touch anything where it was last used.
    item->setParent(ground, false);
    item->transform().setLocalPosition(at);
    item->setActive(true);
    // Lists the item under the ground piece as the generator would, so that a collected coin can
    // be found and removed there.
    generator->obstaclesInChunks[ground].push_back(item);
    return *item;
}

// Takes a plain int so that the header does not need the definition of MissionID.
int ItemsFixture::missionSteps(int mission) const { return missions->progressOf(static_cast<MissionID>(mission)); }

}  // namespace itemtest
