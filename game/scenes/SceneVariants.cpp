/*
 * Adds scenes that reuse the "Game" builder: one for each pairing of world and skin, plus one that
 * also gets a HintFollower. The registered lambdas hold the shared data pointer and do their work
 * when the scene is built. A world scene passes the builder a reordered copy of the data, then
 * switches the built objects, the sky and the light to its skin.
 */
#include "game/scenes/SceneVariants.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "game/run/Background.hpp"
#include "game/run/GameDataFile.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelDataFile.hpp"
#include "game/run/Skinable.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/shell/hints/HintFollower.hpp"

#include <algorithm>
#include <string>

namespace game {
namespace {

// The data with every level laying the world first; the levels are copied, the loaded data
// stays as it is for "Game".
std::shared_ptr<GameDataFile> worldFirst(const GameDataFile& data, World world) {
    // This copies the level pointers, not the levels, so both data objects share them until the
    // loop swaps in a copy of each.
    auto copy = std::make_shared<GameDataFile>(data);
    for (auto& level : copy->levels) {
        if (!level) continue;
        level = std::make_shared<LevelDataFile>(*level);
        // Stable, so each side keeps its order: for Village, the lanes Desert a, Village b, River
        // c, Village d become b, d, a, c. A level without the world stays as it was.
        std::stable_partition(level->laneDefinitions.begin(), level->laneDefinitions.end(),
                              [world](const VariableLanes& d) { return d.type == world; });
    }
    return copy;
}

void showSkin(engine::Engine& engine, WorldSkin skin) {
    if (GameManager::Instance && GameManager::Instance->gameDatafile) GameManager::Instance->gameDatafile->currentSkin = skin;
    for (const auto& object : engine.scene().objects())
        if (auto* skinable = object->getComponent<Skinable>(); skinable && skinable->skinData)
            skinable->setSkin(static_cast<int>(skin));
    if (GameManager::Instance && GameManager::Instance->backgroundCanvas) {
        Background& sky = *GameManager::Instance->backgroundCanvas;
        sky.currentColor.a = skin == WorldSkin::Day ? 1.0f : 0.0f;
        sky.goToNight = skin == WorldSkin::Night;
    }
    engine.render().atmosphere.dayAmount = skin == WorldSkin::Day ? 1.0f : 0.0f;
}

}  // namespace

void SceneVariants::registerAll(engine::Engine& engine, const std::shared_ptr<GameDataFile>& data) {
    engine.registerScene("Game.Autoplay", [data](engine::Engine& e) {
        buildGameScene(e, data);
        HintFollower::addTo(e);
    });
    for (World world : allWorlds)
        for (WorldSkin skin : {WorldSkin::Day, WorldSkin::Night}) {
            const std::string name = "Game." + std::string(worldName(world)) + "." + std::string(skinName(skin));
            engine.registerScene(name, [data, world, skin](engine::Engine& e) {
                // showSkin has to come second, as it walks the objects that the build has put in
                // the scene.
                buildGameScene(e, worldFirst(*data, world));
                showSkin(e, skin);
            });
        }
}

}  // namespace game
