// Builds the menu of the "Game" scene: one canvas holding a 1080 x 1920 portrait column (top
// bar with the balances, the centre with the section panels and the start area, the bottom bar
// of section buttons), the run's heads-up display, the panels that lie over the menu, and the
// mission banner; plus the focus frame for keyboards and gamepads and the row templates of the
// upgrade and mission panels. Object names are what input scripts press (`button NAME`); the
// section buttons carry the section names, their panels those names followed by "Section".
#pragma once

namespace engine {
class Engine;
}

namespace game {

class EventLeaderboardManager;
class LeaderboardManager;
class MenuMaanager;
class MissionDropdownPanel;
class MissionPanel;
class NicknamePanel;
class ProfilePanel;
class ScoreBanner;
class SettingsPanel;
class SkillPowerupPanel;

struct BuiltMenu {
    MenuMaanager& menu;
    MissionDropdownPanel& banner;
    SkillPowerupPanel& upgrades;
    MissionPanel& missions;
    SettingsPanel& settings;
    LeaderboardManager& leaderboard;
    EventLeaderboardManager& eventLeaderboard;
    NicknamePanel& nickname;
    ProfilePanel& profile;
    ScoreBanner& scoreBanner;
};

class MenuScreen {
public:
    static constexpr const char* rootName = "MenuCanvas";
    // Over the world and the countdowns, under the game-over screen.
    static constexpr int sortOrder = 10;
    static constexpr int focusSortOrder = 30;

    // The section names, in the order of the bottom bar.
    static constexpr const char* sectionNames[] = {"Home", "Missions", "Powerups", "Store", "Leaderboard", "Settings"};

    static constexpr const char* startArea = "StartArea";
    static constexpr const char* pauseButton = "PauseButton";
    static constexpr const char* resumeButton = "ResumeButton";
    static constexpr const char* closeSectionButton = "CloseSectionButton";
    static constexpr const char* closeCoinsPanelButton = "CloseCoinsPanelButton";
    static constexpr const char* wheelButton = "WheelButton";
    static constexpr const char* closeWheelButton = "CloseWheelButton";
    static constexpr const char* eventLeaderboardButton = "EventLeaderboardButton";
    static constexpr const char* closeEventLeaderboardButton = "CloseEventLeaderboardButton";
    static constexpr const char* musicToggle = "MusicToggle";
    static constexpr const char* soundToggle = "SoundToggle";
    static constexpr const char* vibrationToggle = "VibrationToggle";
    static constexpr const char* languageButton = "LanguageButton";
    // Shown in the Arabic interface only.
    static constexpr const char* digitsToggle = "DigitsToggle";
    static constexpr const char* howToPlayButton = "HowToPlayButton";
    static constexpr const char* closeHowToPlayButton = "CloseHowToPlayButton";
    static constexpr const char* termsButton = "TermsButton";
    static constexpr const char* privacyButton = "PrivacyButton";
    static constexpr const char* rateButton = "RateButton";
    // The rows' buttons are "Upgrade<SkillName>" and "Skip<MissionID>" (SkillRow, MissionRow).
    static constexpr const char* claimGiftButton = "ClaimGiftButton";
    static constexpr const char* closeRewardButton = "CloseRewardButton";

    static BuiltMenu build(engine::Engine& engine);
};

}  // namespace game
