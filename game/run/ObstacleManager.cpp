// Slot p of a lane lies at local z = p - groundLength on the piece; lanes at x -2, 0, 2.
// Faulty lane strings are played as far as they go: an unreadable token or a missing template
// is logged and its slot left empty, never a fault of the run.
#include "game/run/ObstacleManager.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/items/Coin.hpp"
#include "game/items/GroundObstacleMovingInit.hpp"
#include "game/items/MovingElement.hpp"
#include "game/items/NotesManager.hpp"
#include "game/items/Obstacle.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LaneToken.hpp"
#include "game/run/LevelManager.hpp"
#include "game/run/ObjectPooler.hpp"

namespace game {
namespace {

// Empty slots 0 to 20 of a lane never reach the coin logic, so lines of coins begin at local z =
// 21 - groundLength at the earliest.
constexpr int firstCoinSlot = 21;
constexpr int firstGroundSkippedSlots = 60;
}  // namespace

// Tallies obstacles by template number with the same LaneRun decisions that placement uses, so a
// token the run does not place is not counted. It knows nothing of the first piece's skipped slots
// or of an empty pool, so fewer may appear on the track.
std::array<int, 32> ObstacleManager::countObstacles(const Lanes& variant) {
    std::array<int, 32> counts{};
    for (std::size_t i = 0; i < std::min<std::size_t>(3, variant.lanes.size()); ++i) {
        LaneRun run;
        for (std::string_view text : LaneToken::split(variant.lanes[i])) {
            const LaneToken token = LaneToken::read(text);
            if (token.kind != LaneToken::Kind::Obstacle) run.end();
            else if (run.places(token)) ++counts[static_cast<std::size_t>(token.number)];
        }
    }
    return counts;
}

// Without level data the chances keep their earlier values.
void ObstacleManager::setData() {
    GameManager* gm = GameManager::Instance;
    if (!gm || !gm->levelDataFile) {
        engine::Log::warning("obstacle manager: no level data to take");
        return;
    }
    chancesOfGettingCoins = static_cast<float>(gm->levelDataFile->chancesOfGettingCoins);
    skillChancesPerCoinLine = static_cast<float>(gm->levelDataFile->chancesOfReplacingCoinSegmentWithSkill);
    gm->levelDataFile->init();
}

// Works once per piece: try_emplace finds the entry on later calls and returns early. Reserving
// here lets obstacles and coins be added in play without growing these lists, up to
// itemsPerPieceReserve.
void ObstacleManager::makeRoomOn(engine::GameObject& ground) {
    const auto [entry, made] = obstaclesInChunks.try_emplace(&ground);
    if (!made) return;
    entry->second.reserve(itemsPerPieceReserve);
    ground.reserveChildren(ground.children().size() + itemsPerPieceReserve);
    if (auto* starter = ground.getComponent<GroundObstacleMovingInit>()) starter->movingElements.reserve(itemsPerPieceReserve);
}

void ObstacleManager::generateObstacles(engine::GameObject& ground, World worldType) {
    GameManager* gm = GameManager::Instance;
    const Lanes& variant = gm && gm->levelDataFile ? gm->levelDataFile->getRandomVariableLanes(worldType, engine().random())
                                                   : LevelDataFile::emptyLanes();
    generateFromVariant(ground, variant);
}

// Walks each lane slot by slot. Empty slots drive the coin line, obstacle tokens go to
// placeObstacle, and lanes past the third are ignored.
void ObstacleManager::generateFromVariant(engine::GameObject& ground, const Lanes& variant) {
    makeRoomOn(ground);
    LevelManager* level = LevelManager::Instance;
    const bool first = level && level->firstGround;
    if (variant.lanes.size() < 3) engine::Log::warning("lane variant has fewer than three lanes; the missing lanes stay empty");
    // Declared outside the lane loop, so a coin line or gap unfinished at the end of one lane
    // carries on in the next, while LaneRun starts anew per lane.
    LineState line;
    const std::size_t laneCount = std::min<std::size_t>(3, variant.lanes.size());
    for (std::size_t i = 0; i < laneCount; ++i) {
        LaneRun run;
        const std::string_view lane = variant.lanes[i];
        std::size_t start = 0;
        // Splits in place on single spaces. p advances on every token, also after continue, so "0
        // 5" with two spaces has an empty token in slot 1 and puts 5 in slot 2.
        for (int p = 0; start <= lane.size(); ++p) {
            std::size_t space = lane.find(' ', start);
            if (space == std::string_view::npos) space = lane.size();
            const std::string_view text = lane.substr(start, space - start);
            start = space + 1;
            // Skipped before the token is read, so the run is still fresh at slot 60 even if the
            // same obstacle began earlier.
            if (first && p < firstGroundSkippedSlots) continue;
            const LaneToken token = LaneToken::read(text);
            if (token.kind == LaneToken::Kind::Empty) {
                // The run is tested before it is ended: the first empty slot behind an obstacle
                // gets no coin step, which leaves a space between the two.
                if (p >= firstCoinSlot && run.key == LaneRun::none) coinLineStep(ground, line, static_cast<int>(i), p);
                run.end();
                continue;
            }
            if (token.kind == LaneToken::Kind::Invalid) {
                engine::Log::warning("lane token \"" + std::string(text) + "\" is not an obstacle; slot left empty");
                run.end();
                continue;
            }
            if (run.places(token))
                placeObstacle(ground, static_cast<int>(token.number), token.moving, token.star, static_cast<int>(i), p);
        }
    }
    // Cleared only after all lanes are done, so the whole first piece gets the clear stretch and
    // later pieces do not.
    if (level) level->firstGround = false;
}

// Advances the coin line by one empty slot. Slots holding obstacles do not call it, so they pause
// the line instead of using it up.
void ObstacleManager::coinLineStep(engine::GameObject& ground, LineState& line, int lane, int position) {
    const float x = laneX[lane];
    const float z = static_cast<float>(position) - groundLength;
    engine::Random& random = engine().random();
    if (!line.inLine) {
        // The slot that wins the roll starts the line but holds no coin. With length 8, the
        // following calls place coins at steps 0, 2, 4 and 6, four in all.
        if (chancesOfGettingCoins > static_cast<float>(random.range(0, 10))) line = LineState{true, false, 8, 0, 0.0f};
        return;
    }
    if (line.inGap) {
        line.step -= 1;
        // Counts down to -20, then clears both flags so a new line can be rolled. A full line
        // enters the gap at step 8 and waits 28 calls.
        line.inGap = line.inLine = line.step > -20;
        return;
    }
    if (line.step >= line.lineLength) {
        line.inGap = true;
        return;
    }
    if (line.step % 2 != 0) {
        line.step += 1;
        line.inGap = false;
        return;
    }
    // Drawn on every even step although it only matters at step 0; moving the draw would shift the
    // random numbers that follow.
    const int r = random.range(0, 10);
    const GameManager* gm = GameManager::Instance;
    const bool skill = skillChancesPerCoinLine > static_cast<float>(r);
    const bool itemDue = gm && (gm->shouldGenerateFanous || gm->shouldGenerateEventCollectable ||
                                (gm->notesManager && gm->notesManager->shouldGenerate));
    // A skill or due item stands in for the whole line. The gap then starts from step 0 and lasts
    // 20 calls, even if nothing could be placed.
    if (line.step == 0 && (skill || itemDue)) {
        generateCoin(ground, x, z, line.rotation, coinHeight, false, skill, false);
        line.step = 0;
        line.inGap = true;
        return;
    }
    generateCoin(ground, x, z, line.rotation, coinHeight, false, false, false);
    line.step += 1;
    line.inGap = false;
    // The turn grows with each coin: 0, 20, 40, 60 along one line.
    line.rotation += 20.0f;
}

// Tags are cached until the number of templates changes. The index is not checked here;
// placeObstacle does that first.
const std::string& ObstacleManager::obstacleTag(int number) {
    if (obstacleTags.size() != obstacleTemplates.size()) {
        obstacleTags.clear();
        for (const std::string& name : obstacleTemplates) obstacleTags.push_back(engine().templates().tagOf(name));
    }
    return obstacleTags[static_cast<std::size_t>(number)];
}

void ObstacleManager::placeObstacle(engine::GameObject& ground, int number, bool moving, bool star, int lane, int position) {
    if (logPlacements) engine::Log::debug("trying to create obstacle: " + std::to_string(number));
    if (number < 0 || static_cast<std::size_t>(number) >= obstacleTemplates.size()) {
        engine::Log::warning("no obstacle template " + std::to_string(number) + "; slot left empty");
        return;
    }
    ObjectPooler* pool = ObjectPooler::Instance;
    engine::GameObject* object = pool ? pool->GetPooledObjectByTag(obstacleTag(number)) : nullptr;
    if (!object) {
        engine::Log::warning("no free copy of obstacle " + std::to_string(number) + " in the pool; slot left empty");
        return;
    }
    if (logPlacements) engine::Log::debug("got obstacle: " + object->tag() + " from pool");
    if (auto* obstacle = object->getComponent<Obstacle>()) {
        const GameManager* gm = GameManager::Instance;
        obstacle->setSkin(static_cast<int>(gm && gm->gameDatafile ? gm->gameDatafile->currentSkin : WorldSkin::Day));
    }
    // Detached before activation, since a copy under an inactive parent would stay inactive in the
    // hierarchy.
    object->setParent(nullptr);
    MovingElement* element = moving ? object->getComponent<MovingElement>() : nullptr;
    // Set before activation so that code run by it already sees the choice. A star on a token that
    // does not move has no effect.
    if (element) element->hasCoins = star;
    object->setActive(true);
    if (element) {
        // Comes after activation to override whatever that left; the piece's starter then holds
        // the element in its list.
        element->started = false;
        if (auto* starter = ground.getComponent<GroundObstacleMovingInit>()) starter->movingElements.push_back(element);
    }
    attach(*object, ground, laneX[lane], obstacleHeight, static_cast<float>(position) - groundLength, false);
    obstaclesInChunks[&ground].push_back(object);
}

// Wagon items take x, y, z as scene coordinates and keep that place when parented. Others are
// parented first, then placed in the piece's own space with their rotation cleared.
void ObstacleManager::attach(engine::GameObject& item, engine::GameObject& ground, float x, float y, float z, bool fromWagon) {
    item.setActive(true);
    item.setParent(nullptr);
    if (fromWagon) {
        item.transform().setPosition({x, y, z});
        item.setParent(&ground, true);
    } else {
        item.setParent(&ground, false);
        item.transform().setLocalPosition({x, y, z});
        item.transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

// Pooled coins come back many times; the flag keeps each listed once without searching the list.
void ObstacleManager::rememberCoin(Coin* coin) {
    if (!coin || coin->listedAsActive) return;
    coin->listedAsActive = true;
    activeCoins.push_back(coin);
}

// Places one thing per call, in fixed priority: moving obstacle's coin, skill, the two timed
// collectables, note, plain coin.
void ObstacleManager::generateCoin(engine::GameObject& ground, float x, float z, float rotation, float y, bool fromWagon,
                                   bool hasSkill, bool FromMovingObstacle) {
    ObjectPooler* pool = ObjectPooler::Instance;
    GameManager* gm = GameManager::Instance;
    auto fromPool = [&](const std::string& tag) { return pool ? pool->GetPooledObjectByTag(tag) : nullptr; };
    auto placeCoin = [&](bool record) {
        engine::GameObject* coin = fromPool(coinTemplateName);
        if (!coin) return;
        Coin* c = coin->getComponent<Coin>();
        attach(*coin, ground, x, y, z, fromWagon);
        if (c) c->init(rotation);
        rememberCoin(c);
        if (fromWagon) coin->setName("WagonCoin");
        if (record) obstaclesInChunks[&ground].push_back(coin);
    };
    // Returns false when there is no copy, so callers leave timers and counters alone and the item
    // remains due for a later try.
    auto placeItem = [&](engine::GameObject* item, const char* wagonName) {
        if (!item) return false;
        attach(*item, ground, x, y, z, fromWagon);
        if (fromWagon) item->setName(wagonName);
        obstaclesInChunks[&ground].push_back(item);
        return true;
    };
    if (FromMovingObstacle) {
        // Not recorded under the piece, but still listed in activeCoins, so double coins reach it.
        placeCoin(false);
    } else if (hasSkill) {
        placeItem(gm && gm->skillManager ? gm->skillManager->generateSkill() : nullptr, "WagonSkill");
    } else if (gm && gm->shouldGenerateFanous) {
        if (placeItem(fromPool(FanousTag), "WagonFanous")) {
            gm->resetFanousTimer();
            if (gm->notesManager) ++gm->notesManager->counts.fanousPlaced;
        }
    } else if (gm && gm->shouldGenerateEventCollectable) {
        if (placeItem(fromPool(EventCollectableTag), "WagonFanous")) {
            gm->resetEventCollectableTimer();
            if (gm->notesManager) ++gm->notesManager->counts.eventCollectablesPlaced;
        }
    } else if (gm && gm->notesManager && gm->notesManager->shouldGenerate) {
        NotesManager& notes = *gm->notesManager;
        if (placeItem(notes.generateNote(), "WagonNote")) {
            notes.resetTimer();
            ++notes.counts.notesPlaced;
        }
    } else {
        placeCoin(true);
    }
}

// Changes coins already listed; rememberCoin keeps null out, so no check is needed.
void ObstacleManager::setDoubleCoin() {
    for (Coin* coin : activeCoins) coin->setDoubleCoin();
}

void ObstacleManager::endDoubleCoin() {
    for (Coin* coin : activeCoins) coin->setCoin();
}

}  // namespace game
