// The hub of the game scene: holds every manager of the scene, wires them on wake (pool, then
// level data, generator and scroller), starts the run, keeps the lantern and event-collectable
// timers, moves the run through levels, Day/Night and score colours, ends the run and banks
// it, and sells revives; what happens is published on its RunEvents for the listeners. One
// per game scene, reached through Instance.
#pragma once

#include "engine/core/Component.hpp"
#include "game/events/RunEvents.hpp"
#include "game/run/GameDataFile.hpp"
#include "game/run/LevelDataFile.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {

class AnalyticsManager;
class AudioManager;
class Background;
class GameOverCanvasManager;
class LevelManager;
class MenuMaanager;
class MissionDropdownPanel;
class MissionManager;
class MissionPanel;
class NicknamePanel;
class NotesManager;
class ObstacleManager;
class Player;
class SkillManager;
class SkillPowerupPanel;
class SkinManager;
class WheelManager;
class Prize;

class GameManager : public engine::Component {
public:
    static GameManager* Instance;

    // What happened in the run, for the listeners the scene builder subscribes.
    RunEvents events;
    bool DebugMode = false;
    LevelDataFile* levelDataFile = nullptr;
    std::shared_ptr<GameDataFile> gameDatafile;
    ObstacleManager* obstacleManager = nullptr;
    MenuMaanager* menuManager = nullptr;
    NotesManager* notesManager = nullptr;
    MissionManager* missionManager = nullptr;
    MissionDropdownPanel* missionDropdownPanel = nullptr;
    MissionPanel* missionPanel = nullptr;
    SkillPowerupPanel* skillPowerupPanel = nullptr;
    SkillManager* skillManager = nullptr;
    SkinManager* skinManager = nullptr;
    AudioManager* audioManager = nullptr;
    LevelManager* levelManager = nullptr;
    AnalyticsManager* analyticsManager = nullptr;
    NicknamePanel* nicknamePanel = nullptr;
    WheelManager* wheelManager = nullptr;
    GameOverCanvasManager* gameOverCanvas = nullptr;
    Player* player = nullptr;
    Background* backgroundCanvas = nullptr;
    std::string fanousText;
    std::string eventCollectableText;

    std::int32_t revivePrice = 0;
    std::int32_t reviveCounter = 0;
    bool revivedForAd = false;
    std::int32_t fanous = 0;
    float fanousTimer = 0.0f;
    std::int32_t spentFanous = 0;
    std::int32_t collectedFanousAllGame = 0;
    bool shouldGenerateFanous = false;
    std::int32_t allFanous = 0;
    std::int32_t eventCollectable = 0;
    // The held event collectables when the run started: the summary shows what it added.
    std::int32_t eventCollectableAtStart = 0;
    float eventCollectableTimer = 0.0f;
    bool shouldGenerateEventCollectable = false;
    bool isDead = false;
    float playTime = 0.0f;
    // The score banner's two state machines (ScoreBanner shows them), and the milestones met.
    engine::Animator* doubleScoreAnimator = nullptr;
    engine::Animator* doubleScoreAnimator2 = nullptr;
    std::int32_t milestoneTriggers = 0;

    void startGame();
    void gameOver(int score, int coins);
    bool canRevive() const { return reviveCounter < 3; }
    bool hasEnoughCoinsToRevive() const;
    bool revive();
    void reviveForAdCallback();
    void incrementLevel(float value);
    void incrementWorldSkinCounter(float value);
    void incrementScoreColor(float value);
    void setBackgroundSkin(WorldSkin currentSkin);
    void resetFanous(engine::GameObject& fanousObject);
    void resetEventCollectableCountdown(engine::GameObject& eventCollectableObject);
    void resetFanousTimer();
    void resetEventCollectableTimer();
    void updateFanous();
    void startDoubleScoreAnimation();
    void endDoubleScoreAnimation();
    void claimReward();
    void showNickname();
    void wheelWinCallback(const Prize& prize);

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void setData();
    void removeFromPiece(engine::GameObject& item);

    std::uint64_t reportToken = 0;
    // "Play again" asked for this scene's run: it starts in the first frame, after every
    // object's start hook has set the menu up.
    bool startsAtOnce = false;
};

}  // namespace game
