#include "tests/game/shell/GameOverFixture.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "game/items/GroundObstacleMovingInit.hpp"
#include "game/items/NotesManager.hpp"
#include "game/missions/MissionManager.hpp"
#include "game/player/Player.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/Chunk.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/run/ObjectPooler.hpp"
#include "game/run/ObstacleManager.hpp"
#include "game/scenes/GameOverScreen.hpp"
#include "game/scenes/RunListeners.hpp"
#include "game/shell/gameover/GameOverCanvasManager.hpp"
#include "game/shell/menus/MenuMaanager.hpp"
#include "game/shell/ads/MyTapdaqManager.hpp"

#include <gtest/gtest.h>

namespace gameovertest {

using namespace game;

namespace {

// The obstacle is both a child of the front piece and listed under that piece in
// obstaclesInChunks, so that a revive that empties the piece finds it and switches it off. Both
// manager instances and at least one ground piece must exist.
engine::GameObject& placeObstacle(engine::Engine& e) {
    LevelManager& level = *LevelManager::Instance;
    engine::GameObject* piece = level.groundPlanes.front();
    engine::GameObject& obstacle = e.scene().createObject("Rock", piece);
    obstacle.setTag("Obstacle");
    GameManager::Instance->obstacleManager->obstaclesInChunks[piece].push_back(&obstacle);
    return obstacle;
}

// Polls the keys in each update. The instance checks let it run while no managers exist, and the
// isGameOver check keeps a second Down from causing another death on top of the first.
class ScriptedRider : public engine::Component {
protected:
    void update() override {
        const engine::Input& input = engine().input();
        if (input.keyPressedThisFrame(engine::Key::Start) && GameManager::Instance) GameManager::Instance->startGame();
        if (input.keyPressedThisFrame(engine::Key::Down) && LevelManager::Instance && !LevelManager::Instance->isGameOver)
            LevelManager::Instance->setGameOver(&placeObstacle(engine()));
    }
};

// Gives 45 cells, one dash and then 44 times a space and a dash, all of them empty.
std::string emptyLane() {
    std::string out = "-";
    for (int i = 1; i < 45; ++i) out += " -";
    return out;
}

}  // namespace

std::shared_ptr<GameDataFile> gameData() {
    auto data = std::make_shared<GameDataFile>();
    auto level = std::make_shared<LevelDataFile>();
    level->name = "game-over-level";
    // Zero chances here and very large intervals below keep the run from producing coins,
    // collectables or level changes of its own, so the tests can expect exact balances such as
    // "+0".
    level->chancesOfGettingCoins = 0;
    level->chancesOfReplacingCoinSegmentWithSkill = 0;
    level->laneDefinitions.push_back(VariableLanes{World::Desert, {Lanes{{emptyLane(), emptyLane(), emptyLane()}}}});
    data->levels.push_back(level);
    data->scoreColors = {glm::vec4(1.0f)};
    // Taken from the constant the tests use, so that price and expectation cannot drift apart.
    data->initialRevivalCost = GameOverScene::revivePrice;
    data->FanousGenerationTimeInterval = 1000.0f;
    data->eventCollectableTimeInterval = 1000.0f;
    data->switchSkinEvery = 1000000;
    data->incrementLevelEvery = 1000000.0f;
    return data;
}

namespace {

void buildGame(engine::Engine& e, const std::shared_ptr<GameDataFile>& data) {
    e.templates().add("ChunkDesert", "ChunkDesert", [](engine::GameObject& root) {
        root.addComponent<Chunk>();
        root.addComponent<GroundObstacleMovingInit>();
    });
    auto& scene = e.scene();
    MyTapdaqManager::ensure(e);

    auto& poolObject = scene.createObject("Pool", nullptr, false);
    poolObject.addComponent<ObjectPooler>().itemsToPool.push_back({4, "ChunkDesert", true});
    poolObject.setActive(true);

    GameOverCanvasManager& screen = GameOverScreen::build(scene);
    auto& playerObject = scene.createObject("Player");
    auto& player = playerObject.addComponent<Player>();
    playerObject.addComponent<ScriptedRider>();

    auto& levelObject = scene.createObject("Level", nullptr, false);
    auto& level = levelObject.addComponent<LevelManager>();
    level.worldChunks.push_back(WorldChunk{{"ChunkDesert"}, World::Desert});
    level.level = &scene.createObject("Track");
    level.player = &player;
    levelObject.setActive(true);

    auto& managers = scene.createObject("Managers", nullptr, false);
    auto& generator = managers.addComponent<ObstacleManager>();
    auto& menu = managers.addComponent<MenuMaanager>();
    auto& skills = managers.addComponent<SkillManager>();
    auto& missions = managers.addComponent<MissionManager>();
    auto& notes = managers.addComponent<NotesManager>();
    auto& manager = managers.addComponent<GameManager>();
    manager.gameDatafile = data;
    manager.obstacleManager = &generator;
    manager.levelManager = &level;
    manager.menuManager = &menu;
    manager.skillManager = &skills;
    manager.missionManager = &missions;
    manager.notesManager = &notes;
    manager.player = &player;
    manager.gameOverCanvas = &screen;
    RunListeners{.gameOver = &screen, .menu = &menu}.connect(manager.events);
    managers.setActive(true);
}

}  // namespace

// The builder keeps its own share of the data, and each reload of the scene uses that same object.
void registerGameScene(engine::Engine& engine, std::shared_ptr<GameDataFile> data) {
    engine.registerScene("Game", [data = std::move(data)](engine::Engine& e) { buildGame(e, data); });
}

// Members are constructed in the order of declaration, so the directory and both stores are ready
// when MyUtilities receives them.
TestProfile::TestProfile() { MyUtilities::useStores(preferences, credentials); }

// The video reference comes out of the engine's platform, so engine has to be declared before
// video. The configuration is reported before the ready state, and the frame after them lets the
// manager take both in before a test begins.
GameOverScene::GameOverScene(bool videoReady)
    : video(engine.platform().use(std::make_unique<engine::FakeRewardedVideo>())), data(gameData()) {
    registerGameScene(engine, data);
    engine.loadScene("Game");
    rebind();
    frames(1);
    video.raiseConfigLoaded();
    video.setReady(MyTapdaqManager::placementTag, videoReady);
    frames(1);
}

// Without a GameManager the dependent pointers become null and no run is started. With one, the
// run starts here, so a restarted scene is running as soon as it is bound.
void GameOverScene::rebind() {
    manager = GameManager::Instance;
    level = LevelManager::Instance;
    generator = manager ? manager->obstacleManager : nullptr;
    menu = manager ? manager->menuManager : nullptr;
    screen = manager ? manager->gameOverCanvas : nullptr;
    if (manager) manager->startGame();
}

void GameOverScene::frames(int count, float step) {
    for (int i = 0; i < count; ++i) engine.step(step);
}

// Thirty frames scroll for half a second. No frame follows the death, so callers see the screen
// exactly as it opened.
engine::GameObject& GameOverScene::die() {
    frames(30);
    engine::GameObject& obstacle = placeObstacle(engine);
    level->setGameOver(&obstacle);
    return obstacle;
}

// Works only while the screen is active, since the scene's find() does not return a hidden root.
// Buttons in a closed panel of an open screen are still reached through findDescendant().
engine::UiButton& GameOverScene::button(std::string_view name) {
    engine::GameObject* object = engine.scene().find(GameOverScreen::rootName)->findDescendant(name);
    EXPECT_NE(object, nullptr) << name;
    return *object->getComponent<engine::UiButton>();
}

bool GameOverScene::press(std::string_view name) { return engine.ui().clickByName(name); }

// A reward is raised before the close, and one frame then delivers what was raised. With reward
// false, valid has no effect.
void GameOverScene::finishVideo(bool reward, bool valid) {
    if (reward) video.raiseRewardValidated({.amount = 1, .name = "Revive", .tag = "default", .valid = valid, .customJson = "{}"});
    video.raiseClosed({.rewardedVideo = true, .tag = "default"});
    frames(1);
}

MyTapdaqManager& GameOverScene::ads() { return *MyTapdaqManager::Instance; }

bool GameOverScene::offerShown() const { return screen->gameObject().activeInHierarchy() && screen->ContinuePanel->activeInHierarchy(); }
bool GameOverScene::resultShown() const { return screen->gameObject().activeInHierarchy() && screen->resultPanel->activeInHierarchy(); }
bool GameOverScene::shortageShown() const {
    return screen->gameObject().activeInHierarchy() && screen->fanousShortagePanel->activeInHierarchy();
}
float GameOverScene::ringFill() const { return screen->continueCooldownFill->fillAmount(); }

}  // namespace gameovertest
