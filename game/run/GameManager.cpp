// Wake order matters: the pool and the scroller have registered before this wakes, so the
// pool can be filled and the first pieces laid from here.
#include "game/run/GameManager.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/backend/PendingScores.hpp"
#include "game/backend/NicknamePanel.hpp"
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
#include "game/shell/analytics/AnalyticsManager.hpp"
#include "game/shell/sound/AudioManager.hpp"
#include "game/shell/gameover/GameOverCanvasManager.hpp"
#include "game/shell/menus/MenuMaanager.hpp"
#include "game/shell/ads/MyTapdaqManager.hpp"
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
    if (MyUtilities::isFirstEntry() && MyUtilities::hasPlayerToken() && nicknamePanel) nicknamePanel->showNickname();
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
    if (Instance == this) Instance = nullptr;
}

void GameManager::setData() {
    if (obstacleManager) obstacleManager->setData();
    if (levelManager) levelManager->setData();
}

void GameManager::start() {
    startsAtOnce = MyUtilities::takePlayAgain();
    // Scores that waited for the server since an earlier run go now, if it answers.
    PendingScores::sendWaiting();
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
    if (menuManager) {
        if (wheelManager && wheelManager->hasWheel(MyUtilities::getWheelTime())) menuManager->showWheelButton();
        else menuManager->hideWheelButton();
    }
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
    if (menuManager) menuManager->startGame();
    if (levelManager) levelManager->isStarted = true;
    playTime = 0.0f;
}

void GameManager::gameOver(int score, int coins) {
    if (DebugMode) return;
    MyUtilities::earnFanous(fanous);
    if (notesManager) MyUtilities::setGoldeNoteTime(notesManager->goldenTimeCounter);
    MyUtilities::setEventCollectable(eventCollectable);
    isDead = true;
    if (gameOverCanvas) gameOverCanvas->gameOver(coins, std::max(0, collectedFanousAllGame - spentFanous));
    fanous = 0;
    PendingScores::submit("single_player", score);
    PendingScores::submit("ramadan", eventCollectable);
    if (MyUtilities::getBestScore() == score && analyticsManager) analyticsManager->sendNewHighScoreAnalytics();
    MyUtilities::addWheelTime(playTime);
    if (skillManager) skillManager->gameOver();
    if (audioManager) audioManager->resetToBackground();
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
    if (menuManager) menuManager->showPause();
    ++reviveCounter;
    return true;
}

void GameManager::reviveForAd() {
    if (!MyTapdaqManager::Instance) {
        engine::Log::debug("no advertising manager; no rewarded video");
        return;
    }
    // Through Instance, not this: the video closes frames later.
    MyTapdaqManager::Instance->showRewardedVideo([] {
        if (Instance) Instance->reviveForAdCallback();
    });
}

void GameManager::reviveForAdCallback() {
    revivedForAd = true;
    isDead = false;
    if (menuManager) menuManager->showPause();
    if (LevelManager::Instance) LevelManager::Instance->revive();
}

void GameManager::incrementLevel(float value) {
    if (DebugMode) return;
    if (!gameDatafile->incrementToNextLevel(value)) return;
    levelDataFile = &gameDatafile->getCurrentLevel();
    setData();
}

void GameManager::incrementWorldSkinCounter(float value) {
    if (!gameDatafile->incrementSkinCounter(value)) return;
    const bool flying = (skillManager && skillManager->amountOfFlyPresent > 0) || (player && player->isFlying);
    if (flying) {
        gameDatafile->switchSkin();
        return;
    }
    if (levelManager) levelManager->showSkinTunnel = true;
}

void GameManager::incrementScoreColor(float value) {
    if (!gameDatafile->updateColor(value)) return;
    if (menuManager) menuManager->updateScoreColor(gameDatafile->getCurrentScoreColor());
    ++milestoneTriggers;
    if (doubleScoreAnimator2) doubleScoreAnimator2->setTrigger("Milestone");
    if (audioManager) audioManager->playAudio(audioManager->lampClip);
}

void GameManager::setBackgroundSkin(WorldSkin currentSkin) {
    if (backgroundCanvas) backgroundCanvas->setSkin(static_cast<int>(currentSkin));
    engine::Log::debug(std::string(skinName(currentSkin)));
}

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
    if (audioManager) audioManager->playAudio(audioManager->claimRewardClip);
}

void GameManager::showNickname() {
    if (nicknamePanel) nicknamePanel->showNickname();
}

void GameManager::wheelWinCallback(const Prize& prize) {
    if (prize.bonusFanous > 0) MyUtilities::earnFanous(prize.bonusFanous);
    else MyUtilities::earnCoins(prize.bonusCoins);
    if (menuManager) menuManager->hideWheelButton();
    MyUtilities::resetWheel();
}

}  // namespace game
