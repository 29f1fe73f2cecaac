// The scene builders. "Game" is the run: the pool, LevelManager and GameManager wake in
// that order (each object is built inactive, wired, then activated), around them the managers
// the run calls, the rider, the sky, the camera, the menu with its start area, and the
// game-over screen; the advertising manager and the popup holder are made on the first load
// and outlive the scene.
#include "game/scenes/GameScenes.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "game/shell/menus/NicknamePanel.hpp"
#include "game/backend/ProgressSync.hpp"
#include "game/backend/ScoreSender.hpp"
#include "game/backend/ServerComponent.hpp"
#include "game/items/NotesManager.hpp"
#include "game/shell/menus/MissionDropdownPanel.hpp"
#include "game/missions/MissionManager.hpp"
#include "game/player/CameraFollow.hpp"
#include "game/player/Player.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/run/Background.hpp"
#include "game/run/DestroyOnLevelStart.hpp"
#include "game/run/GameDataLoader.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/run/ObjectPooler.hpp"
#include "game/run/ObstacleManager.hpp"
#include "game/scenes/ChunkTemplates.hpp"
#include "game/scenes/GameOverScreen.hpp"
#include "game/scenes/HintOverlay.hpp"
#include "game/scenes/SceneVariants.hpp"
#include "game/scenes/ItemTemplates.hpp"
#include "game/scenes/MenuScreen.hpp"
#include "game/scenes/ObstacleCatalogue.hpp"
#include "game/scenes/ObstacleTemplates.hpp"
#include "game/scenes/PowerupTemplates.hpp"
#include "game/scenes/RiderTemplates.hpp"
#include "game/scenes/RunListeners.hpp"
#include "game/scenes/ShapeKit.hpp"
#include "game/scenes/StoreMenuMount.hpp"
#include "game/scenes/StartupScreen.hpp"
#include "game/shell/menus/LanguageWatch.hpp"
#include "game/shell/menus/ScoreBanner.hpp"
#include "game/shell/analytics/AnalyticsManager.hpp"
#include "game/shell/sound/AudioManager.hpp"
#include "game/shell/gameover/GameOverCanvasManager.hpp"
#include "game/shell/menus/MenuMaanager.hpp"
#include "game/shell/ads/MyTapdaqManager.hpp"
#include "game/store/SkinManager.hpp"
#include "game/store/StoreContent.hpp"
#include "game/store/WheelManager.hpp"

#include <algorithm>
#include <array>
#include <cassert>

namespace game {
namespace {

using engine::GameObject;
using engine::ShapeKind;
using K = ShapeKit;

// The game data is loaded once per program, like an asset: its run-time counters outlive a
// scene (GameManager resets them at each start). A load fault plays an empty game.
std::shared_ptr<GameDataFile> gameData() {
    static std::shared_ptr<GameDataFile> data = [] {
        std::string error;
        auto loaded = GameDataLoader::loadGame(GameDataLoader::contentDirectory() / "game.json", error);
        if (!loaded) {
            engine::Log::error("game data: " + error);
            loaded = std::make_shared<GameDataFile>();
        }
        return loaded;
    }();
    return data;
}

constexpr int piecesInQueue = 4;

// Enough copies for the worst the content can ask for with every regular piece on the road,
// so a run never has to grow the pool; growth stays allowed for data edited since.
ObjectPooler& buildPool(engine::Engine& e, const GameDataFile& data) {
    GameObject& object = e.scene().createObject("ObjectPooler", nullptr, false);
    auto& pool = object.addComponent<ObjectPooler>();
    for (const WorldChunk& world : ChunkTemplates::worldChunks())
        for (const std::string& chunk : world.chunks) pool.itemsToPool.push_back({piecesInQueue, chunk, true});
    pool.itemsToPool.push_back({1, ChunkTemplates::switchTunnelName(), true});
    std::array<int, ObstacleCatalogue::count> most{};
    for (const auto& level : data.levels)
        for (const auto& definition : level->laneDefinitions)
            for (const Lanes& variant : definition.variableLanes) {
                const auto counts = ObstacleManager::countObstacles(variant);
                for (std::size_t n = 0; n < most.size(); ++n) most[n] = std::max(most[n], counts[n]);
            }
    for (const ObstacleKind& kind : ObstacleCatalogue::kinds())
        pool.itemsToPool.push_back({std::max(1, most[static_cast<std::size_t>(kind.number)] * piecesInQueue), std::string(kind.templateName), true});
    pool.itemsToPool.push_back({80, "Coin", true});
    pool.itemsToPool.push_back({2, "Fanous", true});
    pool.itemsToPool.push_back({2, "EventCollectable", true});
    for (const std::string& note : ItemTemplates::noteTemplateNames()) pool.itemsToPool.push_back({2, note, true});
    for (const ObjectPoolItem& pickUp : PowerupTemplates::poolItems()) pool.itemsToPool.push_back(pickUp);
    object.setActive(true);
    return pool;
}

Background& buildSky(engine::Engine& e) {
    // The renderer paints the sky itself (gradient, sun and clouds by day, moon and stars by
    // night) from the atmosphere's day amount, which the background fades; shapes this far out
    // would sink into the haze.
    GameObject& sky = e.scene().createObject("Sky");
    Background& background = sky.addComponent<Background>();
    background.daySkin = &K::group(sky, "DaySky");
    return background;
}

void buildStartGate(engine::Engine& e) {
    GameObject& gate = e.scene().createObject("StartGate");
    gate.transform().setLocalPosition({0, 0, 6});
    gate.addComponent<DestroyOnLevelStart>();
    const Palette& p = Palette::of(WorldSkin::Day);
    K::box(gate, p.sand, {0, -0.1f, -12.0f}, {6.2f, 0.2f, 26.0f});
    for (float x : {-3.4f, 3.4f}) K::box(gate, p.wall, {x, 2.8f, 0}, {0.8f, 5.6f, 0.8f});
    K::box(gate, p.trim, {0, 5.8f, 0}, {7.6f, 0.8f, 0.8f});
    K::crescent(gate, p, {0, 7.2f, -0.2f}, 1.3f);
    for (float x : {-2.0f, 0.0f, 2.0f}) K::lantern(gate, p, {x, 5.0f, -0.3f}, 0.8f);
}

}  // namespace

void buildGameScene(engine::Engine& e, std::shared_ptr<GameDataFile> data) {
    // First, so every text below is built in the language shown.
    LanguageWatch::addTo(e);
    auto& templates = e.templates();
    ChunkTemplates::registerAll(templates);
    ObstacleTemplates::registerAll(templates);
    ItemTemplates::registerAll(templates);
    PowerupTemplates::registerAll(templates);
    auto& scene = e.scene();

    RiderTemplates::registerAll(templates);
    buildPool(e, *data);
    Player& player = RiderTemplates::buildRider(e);
    Background& sky = buildSky(e);

    MyTapdaqManager::ensure(e);
    ServerComponent::ensure(e);
    ProgressSync::connect();
    GameOverCanvasManager& gameOver = GameOverScreen::build(scene);

    GameObject& scrollerObject = scene.createObject("LevelManager", nullptr, false);
    auto& scroller = scrollerObject.addComponent<LevelManager>();
    scroller.worldChunks = ChunkTemplates::worldChunks();
    scroller.level = &scene.createObject("Level");
    scroller.groundLength = ChunkTemplates::pieceLength;
    scroller.numberOfGroundItemstoCreate = piecesInQueue;
    scroller.movementSpeed = 8.0f;
    scroller.initialMovementSpeed = 8.0f;
    scroller.coinScoreBonus = 1;
    scroller.player = &player;
    scrollerObject.setActive(true);

    GameObject& managers = scene.createObject("Managers");
    auto& generator = managers.addComponent<ObstacleManager>();
    for (const ObstacleKind& kind : ObstacleCatalogue::kinds()) generator.obstacleTemplates.push_back(std::string(kind.templateName));
    const BuiltMenu built = MenuScreen::build(e);
    MenuMaanager& menu = built.menu;
    auto& notes = managers.addComponent<NotesManager>();
    auto& missions = managers.addComponent<MissionManager>();
    auto& skills = managers.addComponent<SkillManager>();
    PowerupTemplates::buildCooldownPanel(e, skills);
    auto& audio = managers.addComponent<AudioManager>();
    auto& analytics = managers.addComponent<AnalyticsManager>();
    auto& wheel = managers.addComponent<WheelManager>();
    wheel.wheelDataFile = StoreContent::wheel();
    auto& skins = managers.addComponent<SkinManager>();
    skins.boardDataFile = StoreContent::boards();
    skins.characterDataFile = StoreContent::characters();
    StoreMenuMount::build(e, menu, skins, wheel);

    GameObject& controller = scene.createObject("GameManager", nullptr, false);
    auto& gm = controller.addComponent<GameManager>();
    gm.gameDatafile = data;
    gm.obstacleManager = &generator;
    gm.menuManager = &menu;
    gm.notesManager = &notes;
    gm.missionManager = &missions;
    gm.skillManager = &skills;
    gm.skinManager = &skins;
    gm.missionDropdownPanel = &built.banner;
    gm.missionPanel = &built.missions;
    gm.skillPowerupPanel = &built.upgrades;
    gm.audioManager = &audio;
    gm.levelManager = &scroller;
    gm.analyticsManager = &analytics;
    gm.nicknamePanel = &built.nickname;
    gm.wheelManager = &wheel;
    gm.gameOverCanvas = &gameOver;
    gm.player = &player;
    gm.backgroundCanvas = &sky;
    gm.doubleScoreAnimator = built.scoreBanner.bannerAnimator;
    gm.doubleScoreAnimator2 = built.scoreBanner.scoreAnimator;
    const RunListeners listeners{&gameOver, &managers.addComponent<ScoreSender>(), &menu, &analytics, &audio, &built.nickname, &built.banner};
    assert(listeners.complete());
    listeners.connect(gm.events);
    controller.setActive(true);

    GameObject& camera = scene.createObject("MainCamera");
    // High and narrow enough that what lies in the rider's lane shows above its head and stands
    // tall on screen while there is still time to pass it (tools/readability measures it).
    camera.transform().setLocalPosition({0.0f, 4.0f, -7.0f});
    camera.transform().setLocalEulerAngles({15.0f, 0.0f, 0.0f});
    auto& lens = camera.addComponent<engine::Camera>();
    lens.fieldOfViewDegrees = 48.0f;
    lens.minimumHorizontalDegrees = 32.0f;
    e.render().atmosphere.seeThroughNearerThan = 5.5f;
    CameraFollow& follow = RiderTemplates::followWith(camera, player);
    follow.cameraSpeed = 4.0f;
    follow.CameraUp = 4.0f + RiderSettings{}.climbingY - RiderSettings{}.groundY;
    follow.flyCameraSpeed = 1.5f;
    follow.fallCameraSpeed = 3.0f;
    follow.zTrasholdInFlight = 3.0f;

    HintOverlay::build(e, player, RiderTemplates::buildSwipes(e, player));
    buildStartGate(e);
}

void registerGameScenes(engine::Engine& engine) {
    engine.registerScene(StartupScreen::sceneName, [](engine::Engine& e) { StartupScreen::build(e); });
    engine.registerScene("Game", [](engine::Engine& e) { buildGameScene(e, gameData()); });
    SceneVariants::registerAll(engine, gameData());
}

}  // namespace game
