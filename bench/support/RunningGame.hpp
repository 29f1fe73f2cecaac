// The "Game" scene on a throw-away profile, started and played until the last level runs at
// its top speed: the steady state the game's benchmarks measure. Nobody steers, so the rider
// keeps a shield up and rides through every obstacle. Asked to, it also keeps the power-ups
// that change every frame's work (double coins, the magnet, double score) running throughout,
// and fills the pool with more copies than the scene makes, all waiting unused.
#pragma once

#include "bench/support/ThrowAwayProfile.hpp"
#include "engine/core/Engine.hpp"
#include "game/player/Player.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/run/GameDataFile.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/run/ObjectPooler.hpp"
#include "game/run/ObstacleManager.hpp"
#include "game/scenes/GameScenes.hpp"

#include <cstdint>

namespace bench {

struct RunningGame {
    ThrowAwayProfile profile;
    engine::Engine engine;

    bool powerUpsRunning = false;

    explicit RunningGame(std::uint64_t seed, bool keepPowerUpsRunning = false, int poolTimes = 1)
        : powerUpsRunning(keepPowerUpsRunning) {
        game::registerGameScenes(engine);
        engine.random().setSeed(seed);
        engine.loadScene("Game");
        growPool(poolTimes);
        engine.input().keyPress(engine::Key::Start);
        step();
        auto& level = *game::LevelManager::Instance;
        auto& data = *game::GameManager::Instance->gameDatafile;
        for (int i = 0; i < 60 * 600 && (data.index + 1 < static_cast<int>(data.levels.size()) ||
                                         level.movementSpeed < level.maxSpeed);
             ++i)
            step();
    }

    // Copies made after the scene's own come last in the pool, so the run takes the same copies
    // and the extra ones only wait, as a larger pool's spares would. The draws their first
    // activation makes are given back, so the run plays as it does with the scene's pool.
    void growPool(int times) {
        const engine::Random drawsBefore = engine.random();
        game::ObjectPooler& pool = *game::ObjectPooler::Instance;
        game::ObstacleManager* obstacles = game::GameManager::Instance->obstacleManager;
        for (int round = 1; round < times; ++round)
            for (const game::ObjectPoolItem& item : pool.itemsToPool)
                for (std::int32_t i = 0; i < item.amountToPool; ++i) {
                    engine::GameObject* copy = engine.templates().instantiate(item.objectToPool, nullptr, true);
                    if (!copy) continue;
                    copy->setActive(false);
                    if (obstacles) obstacles->makeRoomOn(*copy);
                    pool.pooledObjects.push_back(copy);
                }
        engine.random() = drawsBefore;
    }

    void step() {
        game::GameManager& gm = *game::GameManager::Instance;
        gm.player->isShielded = true;
        if (powerUpsRunning && gm.skillManager)
            for (const game::SkillName kind : {game::SkillName::DoubleCoins, game::SkillName::Magnet, game::SkillName::DoubleScore})
                for (const game::RunTimeSkill& record : gm.skillManager->currentSkills)
                    if (record.id == kind && !record.isActive) gm.skillManager->activateSkillById(kind);
        engine.step(1.0f / 60.0f);
    }
};

}  // namespace bench
