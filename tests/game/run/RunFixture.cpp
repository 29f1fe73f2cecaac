#include "tests/game/run/RunFixture.hpp"

#include "engine/core/GameObject.hpp"
#include "game/backend/ScoreSender.hpp"
#include "game/items/Coin.hpp"
#include "game/items/GroundObstacleMovingInit.hpp"
#include "game/items/MovingElement.hpp"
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
#include "game/run/SwitchSkinChunk.hpp"
#include "game/run/Tunnel.hpp"
#include "game/scenes/RunListeners.hpp"
#include "game/shell/gameover/GameOverCanvasManager.hpp"
#include "game/shell/menus/MenuMaanager.hpp"

namespace runtest {

using namespace game;

// Slots must lie in 0 to 44, as the index is not checked. If a slot is given twice, the later
// token wins. For example, {{2, "x"}} gives a lane that starts "- - x -".
std::string lane(std::initializer_list<std::pair<int, const char*>> at) {
    std::vector<std::string> tokens(45, "-");
    for (const auto& [slot, token] : at) tokens[static_cast<std::size_t>(slot)] = token;
    std::string out;
    // The space goes before every token but the first, so 45 tokens are joined by 44 spaces with
    // none at the end.
    for (std::size_t i = 0; i < tokens.size(); ++i) out += (i ? " " : "") + tokens[i];
    return out;
}

// Fills the slots from up to from + count - 1 with one token, so repeated(10, 3, "x") sets slots
// 10, 11 and 12. The sum from + count must not exceed 45, and a count of zero gives an empty lane.
std::string repeated(int from, int count, const char* token) {
    std::vector<std::string> tokens(45, "-");
    for (int i = from; i < from + count; ++i) tokens[static_cast<std::size_t>(i)] = token;
    std::string out;
    for (std::size_t i = 0; i < tokens.size(); ++i) out += (i ? " " : "") + tokens[i];
    return out;
}

std::shared_ptr<GameDataFile> oneLevel(const std::vector<std::pair<World, Lanes>>& variants) {
    auto data = std::make_shared<GameDataFile>();
    auto level = std::make_shared<LevelDataFile>();
    level->name = "test-level";
    level->chancesOfGettingCoins = 0;
    level->chancesOfReplacingCoinSegmentWithSkill = 0;
    // Each variant holds a single set of lanes, so a world leaves no choice of layout, and the
    // definitions keep the order the caller gave.
    for (const auto& [world, lanes] : variants) level->laneDefinitions.push_back(VariableLanes{world, {lanes}});
    data->levels.push_back(level);
    data->scoreColors = {glm::vec4(1.0f)};
    // These four thresholds are set far beyond what a test of a few frames reaches, so timed
    // items, skin switches and level changes stay out of its way.
    data->FanousGenerationTimeInterval = 1000.0f;
    data->eventCollectableTimeInterval = 1000.0f;
    data->switchSkinEvery = 1000000;
    data->incrementLevelEvery = 1000000.0f;
    return data;
}

namespace {

// Adds the looks as inactive children, id 0 for day and id 1 for night. Neither is visible until a
// skin is set on the component.
void skinned(engine::GameObject& root, Skinable& skinable) {
    for (int id = 0; id < 2; ++id) {
        auto& look = root.scene().createObject(id == 0 ? "Day" : "Night", &root, false);
        skinable.skins.push_back(SkinData{id, &look});
    }
}

// Every name added here is used again when the pool, the level and the generator are filled, so a
// name changed in one place must change in all of them.
void addTemplates(engine::Engine& e) {
    auto& t = e.templates();
    for (World w : allWorlds) {
        const std::string name = "Chunk" + std::string(worldName(w));
        t.add(name, name, [](engine::GameObject& root) {
            auto& chunk = root.addComponent<Chunk>();
            skinned(root, chunk);
            root.addComponent<GroundObstacleMovingInit>();
            auto& holder = root.scene().createObject("Tunnels", &root);
            chunk.tunnel = &holder.addComponent<Tunnel>();
            // The five looks start inactive, and their position in the list is the index by which
            // the tunnel picks them.
            for (int i = 0; i < 5; ++i) chunk.tunnel->tunnels.push_back(&root.scene().createObject("Look" + std::to_string(i), &holder, false));
        });
    }
    t.add("SwitchTunnel", "WorldSkinTunnel", [](engine::GameObject& root) { root.addComponent<SwitchSkinChunk>(); });
    t.add("Coin", "Coin", [](engine::GameObject& root) { root.addComponent<Coin>(); });
    t.add("Fanous", "Fanous", [](engine::GameObject&) {});
    t.add("EventCollectable", "EventCollectable", [](engine::GameObject&) {});
    for (int n = 0; n < 32; ++n) {
        const std::string name = "Obs" + std::to_string(n);
        // The number is captured by value, because the builder outlives this loop.
        t.add(name, name, [n](engine::GameObject& root) {
            // Only 6 and 28 move, the same two numbers the shipped scene's test expects. The casts
            // give both arms of the conditional one common type.
            Skinable& s = (n == 6 || n == 28) ? static_cast<Skinable&>(root.addComponent<MovingElement>())
                                              : static_cast<Skinable&>(root.addComponent<Obstacle>());
            skinned(root, s);
        });
    }
}

}  // namespace

// Both stores are complete when this body runs, as members are built before it. The run scene
// declares its profile first, so the stores are bound before any game component exists.
TestProfile::TestProfile() { MyUtilities::useStores(preferences, credentials); }

RunScene::RunScene(std::shared_ptr<GameDataFile> gameData, Options options) : data(std::move(gameData)) {
    addTemplates(engine);
    auto& scene = engine.scene();
    auto& poolObject = scene.createObject("Pool", nullptr, false);
    pool = &poolObject.addComponent<ObjectPooler>();
    for (World w : allWorlds) pool->itemsToPool.push_back({options.chunksPerWorld, "Chunk" + std::string(worldName(w)), options.expand});
    pool->itemsToPool.push_back({2, "SwitchTunnel", options.expand});
    pool->itemsToPool.push_back({options.coins, "Coin", options.expand});
    pool->itemsToPool.push_back({2, "Fanous", options.expand});
    pool->itemsToPool.push_back({2, "EventCollectable", options.expand});
    for (int n = 0; n < 32; ++n) pool->itemsToPool.push_back({options.obstaclesEach, "Obs" + std::to_string(n), options.expand});
    poolObject.setActive(true);

    auto& levelObject = scene.createObject("Level", nullptr, false);
    level = &levelObject.addComponent<LevelManager>();
    for (World w : allWorlds) level->worldChunks.push_back(WorldChunk{{"Chunk" + std::string(worldName(w))}, w});
    level->level = &scene.createObject("Track");
    auto& canvas = scene.createObject("GameOver");
    GameOverCanvasManager& gameOver = canvas.addComponent<GameOverCanvasManager>();
    auto& playerObject = scene.createObject("Player");
    player = &playerObject.addComponent<Player>();
    level->player = player;
    levelObject.setActive(true);

    auto& managers = scene.createObject("Managers", nullptr, false);
    generator = &managers.addComponent<ObstacleManager>();
    for (int n = 0; n < 32; ++n) generator->obstacleTemplates.push_back("Obs" + std::to_string(n));
    menu = &managers.addComponent<MenuMaanager>();
    skills = &managers.addComponent<SkillManager>();
    auto& missions = managers.addComponent<MissionManager>();
    auto& notes = managers.addComponent<NotesManager>();
    manager = &managers.addComponent<GameManager>();
    manager->gameDatafile = data;
    manager->DebugMode = options.debugMode;
    if (options.debugMode) manager->levelDataFile = data->levels.front().get();
    manager->obstacleManager = generator;
    manager->levelManager = level;
    manager->menuManager = menu;
    manager->skillManager = skills;
    manager->missionManager = &missions;
    manager->notesManager = &notes;
    manager->player = player;
    manager->gameOverCanvas = &gameOver;
    RunListeners{.gameOver = &gameOver, .scores = &managers.addComponent<ScoreSender>(), .menu = menu}.connect(manager->events);
    managers.setActive(true);
}

// At the default step 60 frames make one second. A count of zero leaves the scene as it is.
void RunScene::frames(int count, float dt) {
    for (int i = 0; i < count; ++i) engine.step(dt);
}

}  // namespace runtest
