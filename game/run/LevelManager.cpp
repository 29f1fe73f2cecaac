// LevelManager's frame: score first (it feeds level, skin and colour progress), then bend,
// speed ramp, motion and at most one recycle.
#include "game/run/LevelManager.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/items/GroundObstacleMovingInit.hpp"
#include "game/missions/MissionManager.hpp"
#include "game/player/Player.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/Chunk.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/ObjectPooler.hpp"
#include "game/run/ObstacleManager.hpp"
#include "game/run/SwitchSkinChunk.hpp"
#include "game/run/Tunnel.hpp"

#include <algorithm>
#include <cmath>

namespace game {

LevelManager* LevelManager::Instance = nullptr;

namespace {

// The root of the obstacle that was hit, by the object names and tags of the models.
engine::GameObject* obstacleRoot(engine::GameObject& hit) {
    const std::string& name = hit.name();
    // Accepts null, so asking for a grandparent near the top of the hierarchy yields null instead
    // of a crash; revive tests for it.
    auto parentOf = [](engine::GameObject* o) { return o ? o->parent() : nullptr; };
    if (name.find("obstacle-avoid") != std::string::npos) return &hit;
    // The collider sits two levels below the obstacle here, while the cases that return
    // hit.parent() have it one level down. The result should hang directly on the ground piece,
    // because clearSurroundingArea takes its parent as the piece.
    if (name == "UpDownAnim") return parentOf(hit.parent());
    if (name == "Coffee PS") return hit.parent();
    if (name == "Obstacle_Fish" || name == "Particle System" || name == "AvoidRamp" || hit.compareTag("Obstacle_Avoid") ||
        name == "Obstacle_FishleftRight" || hit.compareTag("Obstacle_Trunk1") || hit.compareTag("Obstacle_Trunk2") ||
        hit.compareTag("Obstacle_Trunk3") || hit.compareTag("Obstacle_BasketMorocco") || hit.compareTag("Obstacle_RollingStone"))
        return hit.parent();
    if (hit.compareTag("Obstacle_Balah")) return parentOf(hit.parent());
    if (hit.compareTag("Obstacle_throwable") || hit.compareTag("Obstacle_ChickenOne") || hit.compareTag("Obstacle_Vase"))
        return hit.parent();
    return &hit;
}

nlohmann::json vec(const glm::vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

}  // namespace

void LevelManager::awake() {
    Instance = this;
    // Joins the authored entries by world, so a world listed twice gets all its templates in one
    // list. setWorld later keeps a view into these lists, so they must not change during play.
    worldMapToChunks.clear();
    for (const WorldChunk& entry : worldChunks) {
        auto& list = worldMapToChunks[entry.type];
        list.insert(list.end(), entry.chunks.begin(), entry.chunks.end());
    }
    reportToken = engine().stateReport().add("scroller", [this] {
        nlohmann::json pieces = nlohmann::json::array();
        const ObstacleManager* generator = GameManager::Instance ? GameManager::Instance->obstacleManager : nullptr;
        for (engine::GameObject* piece : groundPlanes) {
            nlohmann::json p{{"template", piece->name()}, {"z", piece->transform().position().z}};
            // Switch tunnels are never entered in pieceWorlds, so they appear in the report
            // without a world.
            if (const auto w = std::find_if(pieceWorlds.begin(), pieceWorlds.end(),
                                            [piece](const auto& entry) { return entry.first == piece; });
                w != pieceWorlds.end())
                p["world"] = worldName(w->second);
            if (const auto* chunk = piece->getComponent<Chunk>()) {
                if (const auto* look = chunk->getSkinObject()) p["skin"] = look->name();
                if (chunk->tunnel) p["tunnelLook"] = chunk->tunnel->shownLook();
            }
            if (const auto* sw = piece->getComponent<SwitchSkinChunk>()) p["switchTo"] = skinName(static_cast<WorldSkin>(sw->skinID));
            nlohmann::json items = nlohmann::json::array();
            if (generator)
                if (const auto it = generator->obstaclesInChunks.find(piece); it != generator->obstaclesInChunks.end())
                    for (const engine::GameObject* item : it->second)
                        items.push_back({{"name", item->name()}, {"tag", item->tag()}, {"at", vec(item->transform().localPosition())}});
            p["items"] = std::move(items);
            pieces.push_back(std::move(p));
        }
        return nlohmann::json{{"started", isStarted},
                              {"gameOver", isGameOver},
                              {"speed", movementSpeed},
                              {"score", score},
                              {"coins", coins},
                              {"world", worldName(currentWorldType)},
                              {"nextWorldIn", nextWorldIn},
                              {"curve", {leftRight, upDown}},
                              {"piecesCreated", piecesCreated},
                              {"piecesRecycled", piecesRecycled},
                              {"tunnelsInserted", tunnelsInserted},
                              {"pieces", std::move(pieces)}};
    });
}

void LevelManager::onDestroy() {
    engine().stateReport().remove(reportToken);
    if (Instance == this) Instance = nullptr;
}

void LevelManager::init() {
    setData();
    upDown = initialupDownCurve;
    // Not advanced by the frame before the scene load: a run started after another (a
    // restart) begins on the same road as the first run of a launch.
    updateCurve(0.0f);
    scoreMultiplier = 1;
    coinMultiplier = 1;
    firstGround = true;
    isGameOver = false;
    lastZ = 22.0f;
    halfLength = groundLength * 0.5f;
    // Room under the level for every piece at once, however many the track shows.
    if (level) level->reserveChildren(level->children().size() + 64);
    // Every chunk's tag is looked up once here rather than at its first placement in play.
    for (const auto& [world, names] : worldMapToChunks)
        for (const std::string& name : names) tagOfTemplate(name);
    createGround(numberOfGroundItemstoCreate);
    if (GameManager::Instance) GameManager::Instance->events.trackLaid.publish({});
    coins = 0;
    score = 0;
    scoreCounter = 0.0f;
    currentSpeedTimer = 0.0f;
}

// Also runs in the middle of a run when the level changes. movementSpeed is left alone, so the
// rider keeps the current speed and only the ramp and its ceiling change. With no level the
// present values stay.
void LevelManager::setData() {
    const GameManager* gm = GameManager::Instance;
    if (gm && gm->levelDataFile) {
        const LevelDataFile& data = *gm->levelDataFile;
        incrementSpeedEvery = data.incrementSpeedEvery;
        maxSpeed = data.maximumSpeed;
        incrementSpeedBy = data.speedIncrementBy;
        upDownTarget = data.upDownMaxCurve;
        upDownSpeed = data.upDownSpeed;
        leftRightTarget = data.leftRightMaxCurve;
        leftRightSpeed = data.leftRightSpeed;
        initialupDownCurve = data.initialUpDownCurve;
        speedToActivateUpDownCurve = data.speedToActivateCurve;
    }
    updateWorldMap();
}

// Collects the level's worlds in definition order without repeats and begins again with the first.
// A level change therefore restarts the world order.
void LevelManager::updateWorldMap() {
    availableWorlds.clear();
    const GameManager* gm = GameManager::Instance;
    if (gm && gm->levelDataFile)
        for (const VariableLanes& definition : gm->levelDataFile->laneDefinitions)
            if (std::find(availableWorlds.begin(), availableWorlds.end(), definition.type) == availableWorlds.end())
                availableWorlds.push_back(definition.type);
    currentWorld = 0;
    setWorld();
}

// currentWorld is the index of the world to take next, so it wraps here before use and moves on at
// the end.
void LevelManager::setWorld() {
    if (availableWorlds.empty()) return;
    if (currentWorld >= static_cast<int>(availableWorlds.size())) currentWorld = 0;
    // Draws 5, 6 or 7. createGround counts this down once per call and not per piece, so the whole
    // opening track uses up one. With 5 drawn in init, four recycled pieces bring it to zero and
    // the fifth shows the next world.
    nextWorldIn = engine().random().range(5, 8);
    currentWorldType = availableWorlds[static_cast<std::size_t>(currentWorld)];
    const auto it = worldMapToChunks.find(currentWorldType);
    // A view, not a copy, into worldMapToChunks. An unknown world gives an empty view, for which
    // getChunk returns null.
    chunks = it == worldMapToChunks.end() ? std::span<const std::string>{} : std::span<const std::string>(it->second);
    if (chunks.empty()) engine::Log::error(std::string("no chunk templates for world ") + std::string(worldName(currentWorldType)));
    ++currentWorld;
}

// Looks a template's tag up once and answers from the cache afterwards; init calls it for every
// chunk for that reason.
const std::string& LevelManager::tagOfTemplate(const std::string& name) {
    auto it = templateTags.find(name);
    if (it == templateTags.end()) it = templateTags.emplace(name, engine().templates().tagOf(name)).first;
    return it->second;
}

// Picks a template name at random and asks the pool for a copy by tag. Null means no templates or
// no pool, and createGround passes on whatever the pool returns.
engine::GameObject* LevelManager::getChunk() {
    if (chunks.empty() || !ObjectPooler::Instance) return nullptr;
    const std::string& name = chunks[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(chunks.size())))];
    return ObjectPooler::Instance->GetPooledObjectByTag(tagOfTemplate(name));
}

engine::GameObject* LevelManager::getTunnel() {
    return ObjectPooler::Instance ? ObjectPooler::Instance->GetPooledObjectByTag(switchTunnelTag) : nullptr;
}

// Appends a piece at the far end. groundPlanes stays ordered from nearest to farthest, which
// update relies on when it recycles the front and createGround when it measures from the back.
void LevelManager::placePiece(engine::GameObject& piece) {
    piece.setParent(nullptr);
    // Set while the piece has no parent, so the position is not affected by the level's transform.
    piece.transform().setPosition({0.0f, 0.0f, lastZ});
    lastZ += groundLength;
    piece.setParent(level, true);
    piece.setActive(true);
    groundPlanes.push_back(&piece);
    ++piecesCreated;
}

void LevelManager::createGround(int nbr) {
    // The track has moved since lastZ was stored, so the joint is measured again from the last
    // piece. Without this a gap would open that grows with the distance travelled.
    if (!groundPlanes.empty()) lastZ = groundPlanes.back()->transform().position().z + groundLength;
    GameManager* gm = GameManager::Instance;
    const WorldSkin skin = gm && gm->gameDatafile ? gm->gameDatafile->currentSkin : WorldSkin::Day;
    int made = 0;
    while (made < nbr) {
        // A requested tunnel goes in ahead of the next regular piece and does not count towards
        // nbr, so createGround(1) lays two pieces. The flag is cleared only after placing, so a
        // request survives an empty pool.
        if (showSkinTunnel) {
            engine::GameObject* tunnel = getTunnel();
            if (!tunnel) return;
            // Pooled tunnels are reused, so the target skin is written each time, before
            // placePiece activates the object.
            if (auto* sw = tunnel->getComponent<SwitchSkinChunk>()) sw->skinID = static_cast<int>(skin);
            placePiece(*tunnel);
            showSkinTunnel = false;
            ++tunnelsInserted;
            continue;
        }
        engine::GameObject* piece = getChunk();
        if (!piece) return;
        if (auto* starter = piece->getComponent<GroundObstacleMovingInit>()) starter->init(groundLength + distanceToRegenerateGround);
        placePiece(*piece);
        if (auto* chunk = piece->getComponent<Chunk>()) chunk->setSkin(static_cast<int>(skin));
        if (gm && gm->obstacleManager) gm->obstacleManager->generateObstacles(*piece, currentWorldType);
        pieceWorlds.emplace_back(piece, currentWorldType);
        ++made;
    }
    // Reached only when all requested pieces were laid; the early returns above leave the world
    // countdown as it was.
    nextWorldIn -= 1;
    if (nextWorldIn <= 0) setWorld();
}

void LevelManager::update() {
    if (!isStarted || isGameOver) return;
    const float dt = engine().time().deltaTime();
    // The score multiplier scales progress but not motion. At speed 10, a frame of 0.02 and
    // multiplier 2, d is 0.4 while the road moves 0.2; level and skin progress receive 0.08 and
    // colour progress 0.4.
    const float d = movementSpeed * dt * static_cast<float>(scoreMultiplier);
    if (GameManager* gm = GameManager::Instance) {
        // May end in setData, so the curve and speed values used further down can already belong
        // to the new level in this frame.
        gm->incrementLevel(d / 5.0f);
        gm->incrementWorldSkinCounter(d / 5.0f);
        gm->incrementScoreColor(d);
    }
    updateScore(d);
    if (groundPlanes.empty()) return;
    updateCurve(engine().time().deltaTime());
    // The timer runs only below the maximum, and the last step is cut to fit: 21.5 plus 1 with a
    // maximum of 22 gives 22.
    if (movementSpeed < maxSpeed) {
        currentSpeedTimer += dt;
        if (currentSpeedTimer >= incrementSpeedEvery) {
            currentSpeedTimer = 0.0f;
            movementSpeed = std::min(maxSpeed, movementSpeed + incrementSpeedBy);
        }
    }
    for (engine::GameObject* piece : groundPlanes) {
        engine::Transform& t = piece->transform();
        t.translate(-t.forward() * (movementSpeed * dt));
    }
    engine::GameObject* nearest = groundPlanes.front();
    // The front piece is the nearest, so testing it alone is enough. With a length of 40 and a
    // distance of 10 it goes once its z is below -30.
    if (nearest->transform().position().z < -halfLength - distanceToRegenerateGround) {
        // A switch tunnel came on top of the regular pieces; replacing it too would leave the
        // queue one piece longer after every Day/Night switch.
        const bool wasTunnel = nearest->getComponent<SwitchSkinChunk>() != nullptr;
        // Its items are detached and hidden before the piece itself, so the piece leaves the track
        // without old obstacles attached.
        resetGroundInfo(*nearest);
        nearest->setActive(false);
        groundPlanes.erase(groundPlanes.begin());
        // Pieces are reused, and a leftover entry would be found first and report the old world
        // for the new placement.
        std::erase_if(pieceWorlds, [nearest](const auto& entry) { return entry.first == nearest; });
        ++piecesRecycled;
        if (!wasTunnel) createGround(1);
    }
}

// Swings the sideways bend between plus and minus its target, turning once the limit is passed. A
// dt of zero only publishes the present values to the renderer, which is how init uses it.
void LevelManager::updateCurve(float dt) {
    leftRight += dt * leftRightSpeed * static_cast<float>(leftRightDirection);
    if (leftRight > leftRightTarget || leftRight < -leftRightTarget) leftRightDirection = -leftRightDirection;
    if (movementSpeed >= speedToActivateUpDownCurve) {
        upDown += dt * upDownSpeed * static_cast<float>(upDownDirection);
        if (upDown > upDownTarget || upDown < -upDownTarget) upDownDirection = -upDownDirection;
    } else {
        // Below the activation speed the vertical bend eases back to its starting value, closing 2
        // percent of the gap in a frame of 0.02. The clamp keeps a very long frame from
        // overshooting.
        upDown += (initialupDownCurve - upDown) * std::clamp(dt, 0.0f, 1.0f);
    }
    engine().render().curve.curveX = leftRight;
    engine().render().curve.curveY = upDown;
}

void LevelManager::updateScore(float value) {
    scoreCounter += value;
    score = static_cast<int>(std::floor(scoreCounter));
    const GameManager* gm = GameManager::Instance;
    if (!gm) return;
    if (MissionManager* missions = gm->missionManager) {
        const auto report = [missions, this] {
            missions->notify(MissionID::TravelDistancePerDay, score);
            missions->notify(MissionID::TravelDistancePerMatch, score);
        };
        // With both distance missions open, both store their progress for the same score: one
        // durable commit for the two.
        const auto open = [missions](MissionID id) {
            const RuntimeMission* mission = missions->currentMission(id);
            return mission && !mission->isCompleted;
        };
        if (open(MissionID::TravelDistancePerDay) && open(MissionID::TravelDistancePerMatch))
            MyUtilities::preferences().batch(report);
        else
            report();
    }
    gm->events.scoreChanged.publish({score, isGameOver});
}

// Credits a collected coin and takes it off its piece's list. The money counts even when the list
// entry cannot be found, since the bookkeeping comes last.
void LevelManager::resetCoin(engine::GameObject& coin) {
    if (player) player->gotCoin();
    coins += coinMultiplier;
    coinsText = std::to_string(coins);
    updateScore(static_cast<float>(coinScoreBonus));
    ObstacleManager* generator = GameManager::Instance ? GameManager::Instance->obstacleManager : nullptr;
    if (!generator) return;
    // The coin must still hang on its piece, because the parent is the key into the lists.
    const auto it = coin.parent() ? generator->obstaclesInChunks.find(coin.parent()) : generator->obstaclesInChunks.end();
    if (it == generator->obstaclesInChunks.end()) {
        engine::Log::debug("did not find parent of coin?");
        return;
    }
    auto& list = it->second;
    const auto found = std::find(list.begin(), list.end(), &coin);
    if (found == list.end()) {
        engine::Log::debug("did not remove coin");
        return;
    }
    list.erase(found);
}

// Releases everything the generator placed on a piece, on recycling and on revive. The emptied
// list keeps its map entry for the piece's next use.
void LevelManager::resetGroundInfo(engine::GameObject& ground) {
    ObstacleManager* generator = GameManager::Instance ? GameManager::Instance->obstacleManager : nullptr;
    if (!generator) return;
    const auto it = generator->obstaclesInChunks.find(&ground);
    if (it == generator->obstaclesInChunks.end()) return;
    for (engine::GameObject* item : it->second) {
        item->setParent(nullptr);
        item->setActive(false);
    }
    it->second.clear();
}

// Empties the piece on which the rider was hit, so a revived run does not resume against the same
// obstacle. Generated items go through resetGroundInfo, and the nearest Chunk at or above the
// piece hides its own.
void LevelManager::clearSurroundingArea(engine::GameObject& go) {
    engine::GameObject* piece = go.parent();
    if (!piece) return;
    resetGroundInfo(*piece);
    for (engine::GameObject* o = piece; o; o = o->parent())
        if (auto* chunk = o->getComponent<Chunk>()) {
            chunk->hideAll();
            return;
        }
}

// Ends the run or one stretch of it, since a revive can follow. isGameOver halts update from the
// next frame, and the stores are brought up to date before GameManager takes over.
void LevelManager::setGameOver(engine::GameObject* obstacle) {
    isGameOver = true;
    // Kept for revive, which finds the piece to clear from it. It may be null, and then nothing is
    // cleared.
    lastObstacleCollided = obstacle;
    movementSpeed = 0.0f;
    currentSpeedTimer = 0.0f;
    if (player) player->setDeath();
    MyUtilities::incrementGamesPlayed();
    // Must come before GameManager::gameOver, which compares the stored best with this score to
    // report a new record.
    MyUtilities::setBestScore(score);
    // coins keeps counting across revives, so only the part not yet banked is paid. Dying with 30
    // coins pays 30; dying again with 45 after a revive pays 15.
    MyUtilities::earnCoins(coins - bankedCoins);
    bankedCoins = coins;
    // Comes last because, outside debug mode, it ends by flushing the preferences to disk,
    // including the values stored above.
    if (GameManager::Instance) GameManager::Instance->gameOver(score, coins);
}

void LevelManager::revive() {
    if (lastObstacleCollided)
        if (engine::GameObject* root = obstacleRoot(*lastObstacleCollided)) clearSurroundingArea(*root);
    currentSpeedTimer = 0.0f;
    lastObstacleCollided = nullptr;
    if (player) player->revive();
    if (GameManager::Instance) GameManager::Instance->events.revived.publish({});
    isGameOver = false;
    movementSpeed = initialMovementSpeed;
}

void LevelManager::restart() { engine().loadScene("Game"); }

}  // namespace game
