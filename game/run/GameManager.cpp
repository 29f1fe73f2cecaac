// Wake order matters: the pool and LevelManager have registered before this wakes, so the
// pool can be filled and the first pieces laid from here.
#include "game/run/GameManager.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/items/Coin.hpp"
#include "game/items/NotesManager.hpp"
#include "game/missions/MissionManager.hpp"
#include "game/player/Player.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/Background.hpp"
#include "game/run/LevelManager.hpp"
#include "game/run/Chunk.hpp"
#include "game/run/ObjectPooler.hpp"
#include "game/run/SwitchSkinChunk.hpp"
#include "game/run/ObstacleManager.hpp"
#include "game/store/Prize.hpp"
#include "game/store/WheelManager.hpp"

#include <algorithm>

namespace game {

GameManager* GameManager::Instance = nullptr;

void GameManager::awake() {
    Instance = this;
    if (!gameDatafile) {
        engine::Log::error("game manager has no game data; playing an empty game");
        gameDatafile = std::make_shared<GameDataFile>();
    }
    isDead = false;
    revivePrice = gameDatafile->initialRevivalCost;
    fanousTimer = gameDatafile->FanousGenerationTimeInterval;
    eventCollectableTimer = gameDatafile->eventCollectableTimeInterval;
    if (ObjectPooler::Instance) {
        ObjectPooler::Instance->init();
        if (obstacleManager) {
            std::size_t coins = 0;
            for (engine::GameObject* copy : ObjectPooler::Instance->pooledObjects) {
                if (copy->getComponent<Chunk>() || copy->getComponent<SwitchSkinChunk>()) obstacleManager->makeRoomOn(*copy);
                if (copy->getComponent<Coin>()) ++coins;
            }
            obstacleManager->activeCoins.reserve(coins);
        }
    } else {
        engine::Log::error("game manager woke before the object pool");
    }
    if (DebugMode && levelDataFile) {
        revivePrice = 0;
    } else {
        gameDatafile->init();
        levelDataFile = &gameDatafile->getCurrentLevel();
    }
    setData();
    // A name can only be saved against an account: without one (a first start with no network)
    // the first-entry panel, which only a saved name closes, would keep a new player from ever
    // playing. It opens at the first scene start that has an account.
    if (MyUtilities::isFirstEntry() && MyUtilities::hasPlayerToken()) events.nicknameWanted.publish({});
    if (levelManager) levelManager->init();
    else engine::Log::error("game manager has no level scroller");

    reportToken = engine().stateReport().add("run", [this] {
        const GameDataFile& data = *gameDatafile;
        return nlohmann::json{{"level", data.index},
                              {"levelName", levelDataFile ? levelDataFile->name : ""},
                              {"colorIndex", data.colorIndex},
                              {"skin", skinName(data.currentSkin)},
                              {"fanousTimer", fanousTimer},
                              {"shouldGenerateFanous", shouldGenerateFanous},
                              {"eventCollectableTimer", eventCollectableTimer},
                              {"shouldGenerateEventCollectable", shouldGenerateEventCollectable},
                              {"fanous", fanous},
                              {"eventCollectable", eventCollectable},
                              {"isDead", isDead},
                              {"playTime", playTime}};
    });
}

void GameManager::onDestroy() {
    engine().stateReport().remove(reportToken);
    // Instance is cleared only while it still points here; a manager that woke in the meantime
    // keeps its registration.
    if (Instance == this) Instance = nullptr;
}

// Hands the current level to the generator and the scroller. It runs on wake and again at each
// level change during a run, so both must accept new settings while pieces are already on the
// track.
void GameManager::setData() {
    if (obstacleManager) obstacleManager->setData();
    if (levelManager) levelManager->setData();
}

void GameManager::start() {
    startsAtOnce = MyUtilities::takePlayAgain();
    // Scores that waited for the server since an earlier run go now, if it answers.
    events.gameSceneStarted.publish({});
    if (missionManager) {
        missionManager->init();
        if (MyUtilities::isToday()) {
            missionManager->getcurrentMissions();
        } else {
            missionManager->newDay();
            MyUtilities::setToday();
        }
    }
    if (wheelManager) wheelManager->winCallback = [this](const Prize& prize) { wheelWinCallback(prize); };
    events.wheelReady.publish({wheelManager && wheelManager->hasWheel(MyUtilities::getWheelTime())});
}

void GameManager::update() {
    if (startsAtOnce) {
        startsAtOnce = false;
        if (levelManager && !levelManager->isStarted) startGame();
    }
    const float dt = engine().time().deltaTime();
    auto countdown = [&](bool& due, float& timer, float interval, int chance) {
        if (due || isDead) return;
        timer -= dt;
        if (timer > 0.0f) return;
        if (chance < engine().random().range(1, 11)) timer = interval;
        else due = true;
    };
    countdown(shouldGenerateFanous, fanousTimer, gameDatafile->FanousGenerationTimeInterval, gameDatafile->chanceOfGettingFanous);
    countdown(shouldGenerateEventCollectable, eventCollectableTimer, gameDatafile->eventCollectableTimeInterval,
              gameDatafile->chanceOfGettingEventCollectable);
    if (!isDead && levelManager && levelManager->isStarted) playTime += dt;
}

void GameManager::startGame() {
    allFanous = MyUtilities::getFanous();
    fanousText = std::to_string(allFanous);
    eventCollectable = MyUtilities::getEventCollectable();
    eventCollectableAtStart = eventCollectable;
    eventCollectableText = std::to_string(eventCollectable);
    if (skillManager) skillManager->startGame();
    events.runStarted.publish({});
    if (levelManager) levelManager->isStarted = true;
    playTime = 0.0f;
}

void GameManager::gameOver(int score, int coins) {
    if (DebugMode) return;
    MyUtilities::earnFanous(fanous);
    if (notesManager) MyUtilities::setGoldeNoteTime(notesManager->goldenTimeCounter);
    MyUtilities::setEventCollectable(eventCollectable);
    isDead = true;
    fanous = 0;
    events.runOver.publish({score, coins, std::max(0, collectedFanousAllGame - spentFanous), eventCollectable});
    MyUtilities::addWheelTime(playTime);
    if (skillManager) skillManager->gameOver();
    if (notesManager) notesManager->resetTimer();
    playTime = 0.0f;
    // The run's banked coins, lanterns and records go to the disk before the offer shows.
    MyUtilities::flush();
}

bool GameManager::hasEnoughCoinsToRevive() const { return MyUtilities::getFanous() >= revivePrice; }

bool GameManager::revive() {
    if (MyUtilities::getFanous() < revivePrice) return false;
    MyUtilities::spendFanous(revivePrice);
    spentFanous += revivePrice;
    updateFanous();
    isDead = false;
    if (LevelManager::Instance) LevelManager::Instance->revive();
    ++reviveCounter;
    return true;
}

void GameManager::reviveForAdCallback() {
    revivedForAd = true;
    isDead = false;
    if (LevelManager::Instance) LevelManager::Instance->revive();
}

// Fed every running frame by the scroller with a share of the distance. Usually nothing happens;
// on a level change the pointer must be renewed before setData, which reads it.
void GameManager::incrementLevel(float value) {
    if (DebugMode) return;
    if (!gameDatafile->incrementToNextLevel(value)) return;
    levelDataFile = &gameDatafile->getCurrentLevel();
    setData();
}

void GameManager::incrementWorldSkinCounter(float value) {
    if (!gameDatafile->incrementSkinCounter(value)) return;
    // While flying, active or still counted by the skill manager, the skin switches at once.
    // Otherwise a tunnel is requested, which LevelManager::createGround inserts when it next lays
    // ground.
    const bool flying = (skillManager && skillManager->amountOfFlyPresent > 0) || (player && player->isFlying);
    if (flying) {
        gameDatafile->switchSkin();
        return;
    }
    if (levelManager) levelManager->showSkinTunnel = true;
}

void GameManager::incrementScoreColor(float value) {
    if (!gameDatafile->updateColor(value)) return;
    ++milestoneTriggers;
    if (doubleScoreAnimator2) doubleScoreAnimator2->setTrigger("Milestone");
    events.scoreMilestone.publish({gameDatafile->getCurrentScoreColor()});
}

void GameManager::setBackgroundSkin(WorldSkin currentSkin) {
    if (backgroundCanvas) backgroundCanvas->setSkin(static_cast<int>(currentSkin));
    engine::Log::debug(std::string(skinName(currentSkin)));
}

// Takes a collected item off the list of the piece it hangs on. Left there, it would be detached
// and hidden again when the piece is recycled. The item must still have its piece as parent when
// this is called.
void GameManager::removeFromPiece(engine::GameObject& item) {
    if (!obstacleManager) return;
    auto& pieces = obstacleManager->obstaclesInChunks;
    const auto it = item.parent() ? pieces.find(item.parent()) : pieces.end();
    if (it == pieces.end()) {
        engine::Log::debug("did not find parent of coin?");
        return;
    }
    const auto found = std::find(it->second.begin(), it->second.end(), &item);
    if (found == it->second.end()) {
        engine::Log::debug("did not remove coin");
        return;
    }
    it->second.erase(found);
}

// One pickup moves three counters: fanous is what the next death banks, collectedFanousAllGame
// feeds the game-over screen, and allFanous is the displayed balance, raised ahead of the store.
void GameManager::resetFanous(engine::GameObject& fanousObject) {
    if (player) player->gotCoin();
    ++fanous;
    ++collectedFanousAllGame;
    removeFromPiece(fanousObject);
    ++allFanous;
    fanousText = std::to_string(allFanous);
}

void GameManager::resetEventCollectableCountdown(engine::GameObject& eventCollectableObject) {
    if (player) player->gotCoin();
    ++eventCollectable;
    removeFromPiece(eventCollectableObject);
    eventCollectableText = std::to_string(eventCollectable);
}

// Clears the due flag and refills the timer, which update leaves at or below zero after a
// successful draw.
void GameManager::resetFanousTimer() {
    shouldGenerateFanous = false;
    fanousTimer = gameDatafile->FanousGenerationTimeInterval;
}

void GameManager::resetEventCollectableTimer() {
    shouldGenerateEventCollectable = false;
    eventCollectableTimer = gameDatafile->eventCollectableTimeInterval;
}

void GameManager::updateFanous() {
    allFanous = MyUtilities::getFanous();
    fanousText = std::to_string(allFanous);
}

void GameManager::startDoubleScoreAnimation() {
    if (doubleScoreAnimator) doubleScoreAnimator->setBool("In", true);
    if (doubleScoreAnimator2) doubleScoreAnimator2->setBool("DoubleScore", true);
}

void GameManager::endDoubleScoreAnimation() {
    if (doubleScoreAnimator) doubleScoreAnimator->setBool("In", false);
    if (doubleScoreAnimator2) doubleScoreAnimator2->setBool("DoubleScore", false);
}

void GameManager::claimReward() {
    MyUtilities::claimGift();
    events.rewardClaimed.publish({});
}

void GameManager::showNickname() {
    events.nicknameWanted.publish({});
}

void GameManager::wheelWinCallback(const Prize& prize) {
    if (prize.bonusFanous > 0) MyUtilities::earnFanous(prize.bonusFanous);
    else MyUtilities::earnCoins(prize.bonusCoins);
    events.wheelReady.publish({false});
    MyUtilities::resetWheel();
}

}  // namespace game
