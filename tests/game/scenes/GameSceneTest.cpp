// The "Game" scene as shipped: templates and their contracts, and a ten-minute run at 60
// frames a second with the rider's start, checked every frame.
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/HeadlessRunner.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/items/MovingElement.hpp"
#include "game/items/Obstacle.hpp"
#include "game/player/Player.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/Chunk.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/run/ObjectPooler.hpp"
#include "game/run/ObstacleManager.hpp"
#include "game/run/SwitchSkinChunk.hpp"
#include "game/run/Tunnel.hpp"
#include "game/scenes/ChunkTemplates.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/scenes/ObstacleCatalogue.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <unordered_set>

using namespace game;

namespace {

// Loads the shipped scene afresh for each test, on a profile of its own.
class GameScene : public ::testing::Test {
protected:
    void SetUp() override {
        MyUtilities::useStores(preferences, credentials);
        registerGameScenes(engine);
        // The seed is set before the load, so that random choices made while the scene is built
        // repeat from run to run as well.
        engine.random().setSeed(11);
        engine.loadScene("Game");
    }
    engine::testing::TemporaryDirectory directory;
    engine::PreferenceStore preferences{directory.path()};
    engine::CredentialStore credentials{directory.path(), engine::CredentialStore::Backend::File};
    // Declared last and so destroyed first, while the stores and their directory still exist.
    engine::Engine engine;
};

// Makes one inactive copy of each catalogue entry, checks it and destroys it, so the copies do not
// pile up in the scene.
TEST_F(GameScene, EveryObstacleTemplateHasItsOwnTagTwoLooksAndADeadlyOrRideablePart) {
    std::set<std::string> tags;
    for (const ObstacleKind& kind : ObstacleCatalogue::kinds()) {
        // The insertion reports false for a tag already in the set, which is how a tag shared by
        // two templates shows up.
        EXPECT_TRUE(tags.insert(engine.templates().tagOf(kind.templateName)).second) << kind.templateName;
        EXPECT_EQ(engine.templates().tagOf(kind.templateName), kind.tag);
        engine::GameObject* copy = engine.templates().instantiate(kind.templateName, nullptr, false);
        ASSERT_NE(copy, nullptr);
        auto* obstacle = copy->getComponent<Obstacle>();
        ASSERT_NE(obstacle, nullptr) << kind.templateName;
        EXPECT_EQ(obstacle->skins.size(), 2u);
        // The comparison works both ways: 6 and 28 must have the moving component, and no other
        // number may have it.
        EXPECT_EQ((copy->getComponent<MovingElement>() != nullptr), kind.number == 6 || kind.number == 28);
        std::vector<engine::TriggerVolume*> volumes;
        copy->getComponentsInChildren(volumes, true);
        bool deadly = false;
        // Looks for the word anywhere in the tag, so longer tags that contain it count too. One
        // such volume is enough, and a ramp needs none because it is there to be ridden.
        for (auto* v : volumes) deadly |= v->gameObject().tag().find("Obstacle") != std::string::npos;
        EXPECT_TRUE(deadly || kind.move == PassMove::Ramp) << kind.templateName;
        engine.scene().destroy(*copy);
    }
}

TEST_F(GameScene, ChunksHaveFiveTunnelLooksAndAFloor) {
    for (const WorldChunk& world : ChunkTemplates::worldChunks()) {
        ASSERT_FALSE(world.chunks.empty());
        for (const std::string& name : world.chunks) {
            engine::GameObject* copy = engine.templates().instantiate(name, nullptr, false);
            auto* chunk = copy->getComponent<Chunk>();
            ASSERT_NE(chunk, nullptr);
            ASSERT_NE(chunk->tunnel, nullptr);
            // At least five looks are needed because the random mode favours the fifth one, at
            // index 4.
            EXPECT_GE(chunk->tunnel->tunnels.size(), 5u);
            ASSERT_NE(copy->findChild("Floor"), nullptr);
            EXPECT_EQ(copy->findChild("Floor")->tag(), "Ground");
            engine.scene().destroy(*copy);
        }
    }
}

// Watches the run in three ways: cheap checks in every frame, a full count of the objects in use
// every 30 frames, and a record of the worlds laid, which is examined after the loop.
TEST_F(GameScene, ATenMinuteRunKeepsItsQueueAccountsForEveryObjectAndCyclesWorlds) {
    LevelManager& level = *LevelManager::Instance;
    GameManager& gm = *GameManager::Instance;
    ObjectPooler& pool = *ObjectPooler::Instance;
    // Taken before the run starts, as the number of regular pieces the queue must hold in every
    // frame from then on.
    const int regularWanted = level.numberOfGroundItemstoCreate;
    engine.input().keyPress(engine::Key::Start);
    engine.step(1.0f / 60.0f);
    ASSERT_TRUE(level.isStarted);

    WorldSkin skin = gm.gameDatafile->currentSkin;
    int toggles = 0;
    std::uint64_t recycled = level.piecesRecycled;
    // The pool's size before the long run. It is compared again at the end, when any extra copy
    // would mean that a request found no free one.
    const std::size_t warmCopies = pool.pooledObjects.size();
    engine::GameObject* lastPiece = level.groundPlanes.back();
    struct Creation {
        World world;
        int levelIndex;
    };
    std::vector<Creation> creations;
    std::unordered_set<engine::GameObject*> onTrack;
    // Sixty frames times sixty seconds times ten minutes, 36000 frames in all.
    const int frames = 60 * 60 * 10;
    for (int frame = 0; frame < frames; ++frame) {
        // No one steers: a shield kept up (past any shield pick-up's end) keeps the rider alive.
        gm.player->isShielded = true;
        engine.step(1.0f / 60.0f);
        ASSERT_FALSE(level.isGameOver);
        // At most one piece may be recycled in a frame. The counter is unsigned, so if it ever
        // went down the difference would wrap to a huge number and fail here too.
        ASSERT_LE(level.piecesRecycled - recycled, 1u) << "frame " << frame;
        recycled = level.piecesRecycled;
        if (gm.gameDatafile->currentSkin != skin) {
            skin = gm.gameDatafile->currentSkin;
            ++toggles;
        }
        int regular = 0, tunnels = 0;
        // The conditional picks which of the two counters is increased, so a switch tunnel does
        // not count towards the regular pieces.
        for (auto* piece : level.groundPlanes) (piece->getComponent<SwitchSkinChunk>() ? tunnels : regular) += 1;
        ASSERT_EQ(regular, regularWanted) << "frame " << frame;
        ASSERT_LE(tunnels, 1) << "frame " << frame;
        if (level.groundPlanes.back() != lastPiece) {
            lastPiece = level.groundPlanes.back();
            // Chunk tags read "Chunk_<World>_<look>".
            const std::string& tag = lastPiece->tag();
            // The world's name starts at character 6, after "Chunk_", and ends before the next
            // underscore. In "Chunk_Desert_1" that underscore is at 12, so 12 - 6 = 6 letters are
            // taken. The name must parse, as the result is used unchecked. Switch tunnels are left
            // out, so they do not split a stretch of one world.
            if (!lastPiece->getComponent<SwitchSkinChunk>())
                creations.push_back({*parseWorld(tag.substr(6, tag.find('_', 6) - 6)), gm.gameDatafile->index});
        }
        // Runs twice in each simulated second, 1200 times over the whole run.
        if (frame % 30 == 0) {
            // Every copy in use is a piece of the queue, listed on one or carried by a listed
            // element; nothing else is out.
            onTrack.clear();
            for (auto* piece : level.groundPlanes) {
                onTrack.insert(piece);
                for (auto* item : gm.obstacleManager->obstaclesInChunks[piece]) {
                    ASSERT_TRUE(item->activeInHierarchy());
                    // An item has to be a child of the piece that lists it, or it would not travel
                    // and leave the track with that piece.
                    ASSERT_EQ(item->parent(), piece);
                    onTrack.insert(item);
                    // Coins ride on moving elements in their item holder, listed with no piece.
                    if (engine::GameObject* holder = item->findChild("itemHolder"))
                        for (auto* carried : holder->children()) onTrack.insert(carried);
                }
            }
            // The count in the other direction: a copy that is active but was not reached above
            // has leaked, being neither on the track nor back in the pool.
            for (auto* copy : pool.pooledObjects) {
                if (copy->activeInHierarchy()) {
                    ASSERT_TRUE(onTrack.count(copy)) << copy->name() << " at frame " << frame;
                }
            }
            // A piece that has left the queue may keep its entry in the map, but the list must be
            // empty, or its items would still be held after it is gone.
            for (const auto& [piece, items] : gm.obstacleManager->obstaclesInChunks) {
                if (!std::count(level.groundPlanes.begin(), level.groundPlanes.end(), piece)) {
                    ASSERT_TRUE(items.empty());
                }
            }
        }
    }
    EXPECT_EQ(pool.pooledObjects.size(), warmCopies) << "the pool grew during the run";
    EXPECT_GT(toggles, 5);
    // Each change of skin puts in one tunnel. The flag adds the one that may still be waiting to
    // be laid when the run ends.
    EXPECT_EQ(static_cast<int>(level.tunnelsInserted) + (level.showSkinTunnel ? 1 : 0), toggles);
    EXPECT_EQ(gm.gameDatafile->index, static_cast<int>(gm.gameDatafile->levels.size()) - 1) << "reached the last level";

    // Worlds in the order of the level's definitions, 5 to 7 creations each; a level change
    // starts over at the new level's first world. The first stretch holds the three start pieces.
    ASSERT_GT(creations.size(), 50u);
    // Walks the record in stretches of equal world and level: i is the start of a stretch and j
    // the first creation after it.
    std::size_t i = 0;
    bool first = true;
    while (i < creations.size()) {
        std::size_t j = i;
        while (j < creations.size() && creations[j].world == creations[i].world && creations[j].levelIndex == creations[i].levelIndex) ++j;
        const bool lastStretch = j == creations.size();
        const bool cutByLevel = !lastStretch && creations[j].levelIndex != creations[i].levelIndex;
        const std::size_t length = j - i;
        // The last stretch and one cut short by a level change may have any length, so only
        // complete stretches are measured. The very first may be one shorter than the others.
        if (!lastStretch && !cutByLevel) {
            EXPECT_GE(length, first ? 4u : 5u) << "stretch at " << i;
            EXPECT_LE(length, 7u) << "stretch at " << i;
            const auto& order = gm.gameDatafile->levels[static_cast<std::size_t>(creations[i].levelIndex)]->laneDefinitions;
            std::size_t at = 0;
            while (order[at].type != creations[i].world) ++at;
            // The remainder leads from the last world back to the first: with three definitions,
            // index 2 is followed by (2 + 1) % 3 = 0. The search above takes the first match, so a
            // world must be among its level's definitions and appear there once.
            EXPECT_EQ(order[(at + 1) % order.size()].type, creations[j].world) << "stretch at " << i;
        }
        if (cutByLevel) {
            EXPECT_EQ(creations[j].world, gm.gameDatafile->levels[static_cast<std::size_t>(creations[j].levelIndex)]->laneDefinitions[0].type);
        }
        first = false;
        i = j;
    }
}

// A restart is a reload of the scene, and nothing of the old scene may outlive it: reloads taken
// while moving elements drive with their coins in their holders leave exactly as many objects
// as a fresh load.
TEST_F(GameScene, ARestartLeavesAsManyObjectsAsAFreshLoad) {
    // Counted after the fixture's own load, before any run has added or moved an object.
    const std::size_t fresh = engine.scene().objectCount();
    // Adds up the children of the item holders on active moving elements. Idle copies in the pool
    // are passed over.
    auto carriedCoins = [this] {
        std::size_t coins = 0;
        for (const auto& object : engine.scene().objects())
            if (auto* element = object->getComponent<MovingElement>();
                element && object->activeInHierarchy() && element->itemHolder)
                coins += element->itemHolder->children().size();
        return coins;
    };
    int restartsWithCoinsAboard = 0;
    for (int restart = 0; restart < 3; ++restart) {
        engine.input().keyPress(engine::Key::Start);
        // Plays until a coin is aboard, for at most 300 simulated seconds. Stopping at that very
        // frame makes the reload happen while the coin still hangs on its holder.
        for (int frame = 0; frame < 60 * 300 && carriedCoins() == 0; ++frame) {
            // The manager is looked up again each time, because every reload replaces the one from
            // the scene before.
            GameManager::Instance->player->isShielded = true;
            engine.step(1.0f / 60.0f);
        }
        restartsWithCoinsAboard += carriedCoins() > 0;
        engine.loadScene("Game");
        EXPECT_EQ(engine.scene().objectCount(), fresh) << "after restart " << restart + 1;
    }
    // Without this check the test could pass with no coin ever carried, having compared only plain
    // reloads.
    EXPECT_GT(restartsWithCoinsAboard, 0) << "the case the test is for never came up";
}

}  // namespace
