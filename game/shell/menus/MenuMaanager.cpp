// The start area is shown only on "Home" before a run, so the start key and a tap on the centre
// start a run from there and nowhere else; the close button of the sections is shown on every
// section but "Home". Both follow showSection.
#include "game/shell/menus/MenuMaanager.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiText.hpp"
#include "game/events/RunEvents.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/shell/menus/UiSparkle.hpp"
#include "game/shell/sound/AudioManager.hpp"
#include "game/store/WheelManager.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace game {
namespace {

// Switches the menu between sections, lays panels over it, and moves it in and out of a run and
// its pause. awake() maps the names of the section buttons to indices, and showSection() opens a
// section by that name. The scene references must be set before awake(), because click actions,
// overlays and the first hiding are done there. pause() and resume() set the paused flag together
// with the engine's time scale, and back() reads that flag along with the overlays and the open
// section to choose its one action.
void setShown(engine::GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}

// Looks at the whole hierarchy, so a panel under a hidden parent counts as not shown.
bool shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

}  // namespace

void MenuMaanager::awake() {
    currentSection = -1;
    for (std::size_t i = 0; i < sectionButtons.size(); ++i) {
        if (i < sectionButtonImages.size()) setShown(sectionButtonImages[i], false);
        if (i < sections.size()) setShown(sections[i], false);
        engine::UiButton* button = sectionButtons[i];
        if (!button) continue;
        const std::string& name = button->gameObject().name();
        if (!sectionMap.emplace(name, static_cast<std::int32_t>(i)).second) {
            engine::Log::error("menu: two section buttons are named \"" + name + "\"; the second is left out");
            continue;
        }
        button->addClickAction([this, name] { showSection(name); });
    }
    if (closeCurrentSectionButton) closeCurrentSectionButton->addClickAction([this] { closeCurrentSection(); });
    if (coinsShortagePanel) addOverlay(*coinsShortagePanel, [this] { hideCoinsPanel(); });
    if (wheelPanel) addOverlay(*wheelPanel, [this] { hideWheelPanel(); });
    if (eventLeaderboardPanel) addOverlay(*eventLeaderboardPanel, [this] { hideEventLeaderboardPanel(); });

    reportToken = engine().stateReport().add("menu", [this] {
        nlohmann::json shownSections = nlohmann::json::array();
        for (const auto& [name, index] : sectionMap)
            if (index < static_cast<std::int32_t>(sections.size()) && shown(sections[static_cast<std::size_t>(index)]))
                shownSections.push_back(name);
        nlohmann::json panels = nlohmann::json::array();
        for (const Overlay& overlay : overlays)
            if (shown(overlay.panel)) panels.push_back(overlay.panel->name());
        return nlohmann::json{{"section", std::string(openSection())},
                              {"sectionsShown", shownSections},
                              {"panelsShown", panels},
                              {"top", shown(top)},
                              {"center", shown(center)},
                              {"bottomMenu", shown(bottomMenu)},
                              {"startArea", shown(startGameArea)},
                              {"inRunObjects", !objects.empty() && shown(objects.front())},
                              {"paused", paused},
                              {"pauseButton", shown(pauseButton ? &pauseButton->gameObject() : nullptr)},
                              {"resumeButton", shown(resumeButton)},
                              {"resumeCountdown", resumeCountdown()},
                              {"wheelButton", shown(wheelButton)},
                              {"scoreShown", scoreText && scoreText->isActiveAndEnabled()},
                              {"score", scoreText ? scoreText->text() : std::string()},
                              {"coinsPanelShown", coinsPanelShown}};
    });
}

void MenuMaanager::onDestroy() { engine().stateReport().remove(reportToken); }

void MenuMaanager::start() {
    // Needs awake() to have filled sectionMap; without a "Home" entry no section opens.
    toggle(false);
    showSection(homeSection);
}

void MenuMaanager::update() {
    if (engine().input().keyPressedThisFrame(engine::Key::Back)) back();
    // Out of sight, a run pauses where a pause is allowed (its button showing), as a tap on it
    // would; also while it counts down to going on.
    if (engine().input().keyPressedThisFrame(engine::Key::Pause) && runStarted() && !LevelManager::Instance->isGameOver &&
        (!paused || resumeLeft > 0.0f) && (!pauseButton || pauseButton->gameObject().activeInHierarchy()))
        pause();
    if (resumeLeft > 0.0f) {
        resumeLeft -= engine().time().unscaledDeltaTime();
        if (resumeLeft > 0.0f) showCountdownNumber();
        else goOn();
    }
}

// Looks at isStarted alone, so a paused run still counts, unlike in back(), which also rules out a
// finished one.
bool MenuMaanager::runStarted() const { return LevelManager::Instance && LevelManager::Instance->isStarted; }

void MenuMaanager::playUI() const {
    if (GameManager::Instance && GameManager::Instance->audioManager) GameManager::Instance->audioManager->playUI();
}

bool MenuMaanager::hasWheel() const {
    const GameManager* gm = GameManager::Instance;
    return gm && gm->wheelManager && gm->wheelManager->hasWheel(MyUtilities::getWheelTime());
}

void MenuMaanager::showSection(std::string_view buttonName) {
    if (buttonName.empty()) return;
    engine::Log::debug("Trying to show section: " + std::string(buttonName));
    const auto found = sectionMap.find(buttonName);
    if (found == sectionMap.end()) {
        if (!sectionMap.empty()) engine::Log::warning("menu: no section \"" + std::string(buttonName) + "\"");
        return;
    }
    auto part = [this](std::int32_t index, bool open) {
        const auto i = static_cast<std::size_t>(index);
        if (i < sections.size()) setShown(sections[i], open);
        if (i < sectionButtons.size() && sectionButtons[i]) sectionButtons[i]->gameObject().setActive(!open);
        if (i < sectionButtonImages.size()) setShown(sectionButtonImages[i], open);
    };
    if (currentSection >= 0) part(currentSection, false);
    currentSection = found->second;
    part(currentSection, true);
    const bool home = buttonName == homeSection;
    // A section opened from the pause lies over the paused run: the run's own buttons and
    // counters would show through it and over its title and back button.
    if (runStarted()) toggle(home);
    if (scoreText) scoreText->gameObject().setActive(runStarted() && (home || buttonName == leaderboardSection));
    setShown(startGameArea, home && !runStarted());
    if (closeCurrentSectionButton) closeCurrentSectionButton->gameObject().setActive(!home);
}

void MenuMaanager::closeCurrentSection() {
    if (currentSection >= 0) {
        const auto i = static_cast<std::size_t>(currentSection);
        // Closed here as well as in showSection(), which returns early and closes nothing when
        // "Home" isn't in the map.
        if (i < sections.size()) setShown(sections[i], false);
        if (i < sectionButtons.size() && sectionButtons[i]) sectionButtons[i]->gameObject().setActive(true);
        if (i < sectionButtonImages.size()) setShown(sectionButtonImages[i], false);
    }
    showSection(homeSection);
}

std::string_view MenuMaanager::openSection() const {
    // The view points at the map's own key, so it lasts only as long as that entry. An index of -1
    // matches none and gives an empty name.
    for (const auto& [name, index] : sectionMap)
        if (index == currentSection) return name;
    return {};
}

void MenuMaanager::listenTo(RunEvents& events) {
    subscriptions.push_back(events.runStarted.subscribe([this](const RunStarted&) { startGame(); }));
    // The heads-up display keeps the score the run ended on, which the summary shows and the
    // boards were sent.
    subscriptions.push_back(events.scoreChanged.subscribe([this](const ScoreChanged& event) {
        if (!event.runOver) showScore(event.score);
    }));
    subscriptions.push_back(events.scoreMilestone.subscribe([this](const ScoreMilestone& event) { updateScoreColor(event.color); }));
    subscriptions.push_back(events.revived.subscribe([this](const Revived&) { showPause(); }));
    subscriptions.push_back(events.wheelReady.subscribe([this](const WheelReady& event) {
        if (event.available) showWheelButton();
        else hideWheelButton();
    }));
    subscriptions.push_back(events.coinsShort.subscribe([this](const CoinsShort&) { showCoinsPanel(); }));
}

void MenuMaanager::startGame() {
    setShown(center, false);
    setShown(bottomMenu, false);
    setShown(startGameArea, false);
    if (scoreText) scoreText->gameObject().setActive(true);
    toggle(true);
}

void MenuMaanager::pause() {
    engine().time().setTimeScale(0.0f);
    paused = true;
    resumeLeft = 0.0f;
    setShown(resumeCountdownPlate, false);
    // A paused game may be left for good; what the run stored goes to the disk now.
    MyUtilities::flush();
    if (pauseButton) pauseButton->interactable = false;
    setShown(resumeButton, true);
    setShown(bottomMenu, true);
    setShown(center, true);
    showSection(homeSection);
}

void MenuMaanager::resume() {
    if (resumeLeft > 0.0f) return;
    setShown(resumeButton, false);
    setShown(bottomMenu, false);
    setShown(center, false);
    resumeLeft = resumeSeconds;
    if (resumeLeft > 0.0f) showCountdownNumber();
    else goOn();
}

std::int32_t MenuMaanager::resumeCountdown() const {
    if (resumeLeft <= 0.0f || resumeSeconds <= 0.0f) return 0;
    const auto numbers = std::max<std::int32_t>(resumeNumbers, 1);
    return std::clamp(static_cast<std::int32_t>(std::ceil(resumeLeft / resumeSeconds * static_cast<float>(numbers))), 1, numbers);
}

void MenuMaanager::showCountdownNumber() {
    setShown(resumeCountdownPlate, true);
    if (!resumeCountdownText) return;
    std::array<char, 16> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), resumeCountdown()).ptr;
    resumeCountdownText->setText(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

void MenuMaanager::goOn() {
    resumeLeft = 0.0f;
    setShown(resumeCountdownPlate, false);
    engine().time().setTimeScale(1.0f);
    paused = false;
    if (pauseButton) pauseButton->interactable = true;
}

void MenuMaanager::hidePause() {
    pauseShown = false;
    if (pauseButton) pauseButton->gameObject().setActive(false);
}

void MenuMaanager::showPause() {
    pauseShown = true;
    if (pauseButton) pauseButton->gameObject().setActive(true);
}

void MenuMaanager::removeTop() {
    topShown = false;
    setShown(top, false);
}

void MenuMaanager::updateScoreColor(const glm::vec4& color) {
    scoreColor = color;
    if (scoreText) scoreText->color = color;
    if (scoreParticle) {
        scoreParticle->stop();
        scoreParticle->play();
    }
}

void MenuMaanager::showWheelButton() {
    wheelButtonShown = true;
    setShown(wheelButton, true);
}

void MenuMaanager::hideWheelButton() {
    wheelButtonShown = false;
    setShown(wheelButton, false);
}

void MenuMaanager::showWheelPanel() {
    setShown(top, false);
    setShown(bottomMenu, false);
    hideWheelButton();
    setShown(wheelPanel, true);
    playUI();
}

void MenuMaanager::hideWheelPanel() {
    setShown(top, true);
    setShown(bottomMenu, true);
    playUI();
    // Availability is asked again on closing, so the button comes back only if there is still a
    // wheel to spin.
    if (hasWheel()) showWheelButton();
    setShown(wheelPanel, false);
}

void MenuMaanager::showEventLeaderboardPanel() {
    setShown(top, false);
    setShown(bottomMenu, false);
    setShown(eventLeaderboardPanel, true);
    playUI();
}

void MenuMaanager::hideEventLeaderboardPanel() {
    setShown(top, true);
    setShown(bottomMenu, true);
    playUI();
    setShown(eventLeaderboardPanel, false);
}

void MenuMaanager::showCoinsPanel() {
    // A count, not a flag: hideCoinsPanel() doesn't lower it, and it rises even without a panel.
    ++coinsPanelShown;
    setShown(coinsShortagePanel, true);
}

void MenuMaanager::hideCoinsPanel() {
    setShown(coinsShortagePanel, false);
    playUI();
}

void MenuMaanager::toggle(bool active) {
    for (engine::GameObject* object : objects) setShown(object, active);
    // Read after the loop, since the button may sit below one of the objects just switched on.
    if (pauseButton && active) pauseShown = pauseButton->gameObject().activeInHierarchy();
}

void MenuMaanager::showScore(std::int32_t score) {
    if (!scoreText) return;
    // The longest value, -2147483648, takes 11 characters, so to_chars always fits and its error
    // needs no check. It writes no terminator, so the length comes from the end pointer.
    std::array<char, 16> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), score).ptr;
    scoreText->setText(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

// Only the panel's address is kept and nothing takes it off the list, so the panel must live as
// long as back() or the state report may look at it.
void MenuMaanager::addOverlay(engine::GameObject& panel, std::function<void()> close) {
    overlays.push_back(Overlay{&panel, std::move(close)});
}

bool MenuMaanager::back() {
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
        if (!shown(it->panel)) continue;
        if (it->close) it->close();
        else it->panel->setActive(false);
        return true;
    }
    if (resumeLeft > 0.0f) {
        pause();
        return true;
    }
    const LevelManager* level = LevelManager::Instance;
    const bool running = level && level->isStarted && !level->isGameOver;
    if (running && !paused) {
        if (!pauseButton || pauseButton->gameObject().activeInHierarchy()) {
            pause();
            return true;
        }
        return false;
    }
    if (!openSection().empty() && openSection() != homeSection) {
        closeCurrentSection();
        return true;
    }
    if (running && paused) {
        resume();
        return true;
    }
    return false;
}

}  // namespace game
