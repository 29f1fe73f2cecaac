// The home menu around a run: the section buttons at the bottom, each opening one section panel
// ("Home", "Leaderboard", the missions, power-ups, store and settings), the top bar with the
// balances, the centre with the start area, pause and resume, the score text of a run, the
// in-run objects, and the wheel, event-leaderboard and coin-shortage panels. One per game scene,
// reached as GameManager::Instance->menuManager; the scene builder (MenuScreen) sets its fields
// and subscribes it to the run's events (listenTo).
// Every reference may be missing (the run's test scenes build a bare menu): what is not there is
// skipped, and the observable flags below still follow the calls.
#pragma once

#include "engine/core/Component.hpp"
#include "game/events/Subscription.hpp"

#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class UiButton;
class UiText;
}  // namespace engine

namespace game {

class RunEvents;
class UiSparkle;

class MenuMaanager : public engine::Component {
public:
    static constexpr std::string_view homeSection = "Home";
    static constexpr std::string_view leaderboardSection = "Leaderboard";

    engine::GameObject* backgroundCover = nullptr;
    engine::UiButton* closeCurrentSectionButton = nullptr;
    std::map<std::string, std::int32_t, std::less<>> sectionMap;
    engine::UiText* scoreText = nullptr;
    UiSparkle* scoreParticle = nullptr;
    engine::GameObject* top = nullptr;
    engine::GameObject* center = nullptr;
    engine::GameObject* bottomMenu = nullptr;
    engine::GameObject* coinsShortagePanel = nullptr;
    std::int32_t currentSection = -1;
    std::vector<engine::GameObject*> sections;
    std::vector<engine::UiButton*> sectionButtons;
    std::vector<engine::GameObject*> sectionButtonImages;
    std::vector<engine::GameObject*> objects;
    engine::GameObject* wheelPanel = nullptr;
    engine::GameObject* wheelButton = nullptr;
    engine::GameObject* eventLeaderboardPanel = nullptr;
    engine::GameObject* eventLeaderboardButton = nullptr;
    engine::GameObject* startGameArea = nullptr;
    engine::UiButton* pauseButton = nullptr;
    engine::GameObject* resumeButton = nullptr;
    // The number counted down between Resume and the run going on, on its plate.
    engine::GameObject* resumeCountdownPlate = nullptr;
    engine::UiText* resumeCountdownText = nullptr;
    // Resume counts down from resumeNumbers, one number each resumeSeconds / resumeNumbers, on
    // unscaled frame time: the run stays frozen meanwhile, and since the logic's frame time is
    // fixed, the countdown ends on the same step wherever a record is played.
    float resumeSeconds = 1.5f;
    std::int32_t resumeNumbers = 3;

    // What the calls left shown, also without the objects.
    glm::vec4 scoreColor{1.0f};
    bool pauseShown = false;
    bool topShown = true;
    bool wheelButtonShown = false;
    bool paused = false;
    // Times the coin-shortage panel was asked for.
    int coinsPanelShown = 0;

    void showSection(std::string_view buttonName);
    void closeCurrentSection();
    // Shows the run as it goes: its start, score, colour milestones, revives, the wheel's
    // availability and the coin offer.
    void listenTo(RunEvents& events);
    void startGame();
    void pause();
    // Hides the pause menu and counts down; the run goes on (time scale 1) when it ends.
    void resume();
    void hidePause();
    void showPause();
    void removeTop();
    void updateScoreColor(const glm::vec4& color);
    void showWheelButton();
    void hideWheelButton();
    void showWheelPanel();
    void hideWheelPanel();
    void showEventLeaderboardPanel();
    void hideEventLeaderboardPanel();
    void showCoinsPanel();
    void hideCoinsPanel();
    void toggle(bool active);

    // LevelManager's score, written into the score text without allocating.
    void showScore(std::int32_t score);
    // The number the resume countdown shows, 0 when none runs.
    std::int32_t resumeCountdown() const;
    // The name of the open section, or empty before the first one opens.
    std::string_view openSection() const;
    // A panel that lies over the menu and closes with the back key (Escape, a gamepad's B);
    // the one added last closes first. The coin-shortage, wheel and event panels are listed
    // by the menu itself.
    void addOverlay(engine::GameObject& panel, std::function<void()> close);
    // The back key: closes the topmost open panel, else pauses a running run (also one counting
    // down to going on), else closes the open section, else resumes a paused run. True when it
    // did something.
    bool back();

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    std::vector<Subscription> subscriptions;
    struct Overlay {
        engine::GameObject* panel;
        std::function<void()> close;
    };

    bool runStarted() const;
    void playUI() const;
    bool hasWheel() const;
    void showCountdownNumber();
    void goOn();

    std::vector<Overlay> overlays;
    float resumeLeft = 0.0f;
    std::uint64_t reportToken = 0;
};

}  // namespace game
