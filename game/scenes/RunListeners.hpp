// The listeners of a game scene and the one order in which they hear the run's events: the
// game-over screen, the score sender, the menu, analytics, the sound, the nickname panel, the
// mission banner. Where
// two hear the same event, this order is the order of their effects in the frame, which the
// recorded runs replay. The scene builder and the test scenes connect theirs through it.
#pragma once

namespace game {

class AnalyticsManager;
class AudioManager;
class GameOverCanvasManager;
class MenuMaanager;
class MissionDropdownPanel;
class NicknamePanel;
class RunEvents;
class ScoreSender;

class RunListeners {
public:
    GameOverCanvasManager* gameOver = nullptr;
    ScoreSender* scores = nullptr;
    MenuMaanager* menu = nullptr;
    AnalyticsManager* analytics = nullptr;
    AudioManager* audio = nullptr;
    NicknamePanel* nickname = nullptr;
    MissionDropdownPanel* missionBanner = nullptr;

    // A test scene leaves out the listeners it does not need; the game scene has every one.
    bool complete() const { return gameOver && scores && menu && analytics && audio && nickname && missionBanner; }
    void connect(RunEvents& events) const;
};

}  // namespace game
