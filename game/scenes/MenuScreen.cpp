// The column is laid out for a 1080 x 1920 phone; CanvasFit keeps all of it on screen, so a
// landscape window shows it in its middle with the world on both sides, and a taller phone
// gives the centre more height (the top and bottom bars keep to the edges). Controls are at
// least 132 units in both directions: 44 points on a phone of that width. Images are plain
// colours or the sprite sheet's icons; icons inside texts are its inline sprites (0 coin,
// 1 lantern, 3 crescent).
#include "game/scenes/MenuScreen.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiListLayout.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/UiText.hpp"
#include "game/shell/menus/MissionDropdownPanel.hpp"
#include "game/player/StartGameOnMouseDown.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/scenes/GameOverScreen.hpp"
#include "game/scenes/LeaderboardPanels.hpp"
#include "game/scenes/MenuKit.hpp"
#include "game/scenes/MenuPanels.hpp"
#include "game/shell/menus/CanvasFit.hpp"
#include "game/text/LocalizedText.hpp"
#include "game/shell/menus/MenuCounters.hpp"
#include "game/shell/menus/MenuFocus.hpp"
#include "game/shell/menus/MenuMaanager.hpp"
#include "game/shell/menus/PopUpManager.hpp"
#include "game/shell/menus/SaveNotice.hpp"
#include "game/shell/menus/ScoreBanner.hpp"
#include "game/text/Strings.hpp"
#include "game/shell/menus/UiSlide.hpp"
#include "game/shell/menus/UiSparkle.hpp"

#include <memory>
#include <string>

namespace game {
namespace {

using engine::GameObject;
using engine::TextAlign;
using engine::UiText;
using namespace menukit;

constexpr float topHeight = 150.0f;
constexpr float bottomHeight = 190.0f;
constexpr float tabFont = 29.0f;

const std::string& text(std::string_view key) { return Strings::current().text(key); }

// Shown and hidden by the bool "Show"; the states say where the slide stands for anyone asking.
std::shared_ptr<const engine::AnimatorController> showHideController() {
    // Built once, on the first call, and shared by the animators of the banner and its done sign.
    static const auto controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->state("Hidden", 1.0f, true).state("Shown", 1.0f, true);
        c->onBool("Hidden", "Show", true, "Shown").onBool("Shown", "Show", false, "Hidden");
        return c;
    }();
    return controller;
}

GameObject& column(engine::Scene& scene, GameObject& root) {
    GameObject& object = scene.createObject("Column", &root);
    auto& rect = object.addComponent<engine::UiRect>();
    // The anchors meet horizontally and are apart vertically, so sizeDelta is the full width on
    // the first axis and only an addition to the parent's height on the second. On a canvas 2340
    // high the column is 1080 by 2340.
    rect.anchorMin = {0.5f, 0.0f};
    rect.anchorMax = {0.5f, 1.0f};
    rect.sizeDelta = {1080.0f, 0.0f};
    return object;
}

// A balance or a run figure on a dark plate, readable over any world by day and by night.
UiText& figure(engine::Scene& scene, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 size,
               glm::vec2 offset, float fontSize) {
    // The returned text is a child of the plate, so hiding the text alone would leave an empty
    // dark plate; its parent has to be hidden to remove both.
    GameObject& object = node(scene, name, parent, anchor, size, offset);
    plate(object, shade);
    return caption(scene, "Figure", object, "", fontSize, TextAlign::Center, cream);
}

void buildTop(engine::Scene& scene, GameObject& col, MenuMaanager& menu, MenuCounters& counters) {
    GameObject& top = node(scene, "Top", col, {0.5f, 0.0f}, {1080, topHeight}, {0, topHeight * 0.5f});
    menu.top = &top;
    counters.coinsBalance = &figure(scene, "CoinsBalance", top, {0.0f, 0.5f}, {400, 110}, {230, 0}, 56.0f);
    counters.fanousBalance = &figure(scene, "FanousBalance", top, {1.0f, 0.5f}, {400, 110}, {-230, 0}, 56.0f);
}

// Under the score box, on the side away from the sky's light: the double-score banner.
ScoreBanner& buildScoreBanner(engine::Scene& scene, GameObject& col, GameObject& hud, GameObject& score, float y) {
    GameObject& holder = scene.createObject("ScoreBadges", &col);
    auto& badges = holder.addComponent<ScoreBanner>();
    badges.bannerAnimator = &holder.addComponent<engine::Animator>(ScoreBanner::bannerController());
    badges.scoreAnimator = &holder.addComponent<engine::Animator>(ScoreBanner::scoreController());
    GameObject& banner = node(scene, "DoubleScoreBanner", hud, {1.0f, 0.0f}, {330, 80}, {-195, y});
    plate(banner, gold);
    caption(scene, "DoubleScoreText", banner, text("hud.doubleScore"), 40.0f, TextAlign::Center, ink);
    badges.banner = &banner;
    badges.scoreBox = &score;
    badges.scorePlate = score.getComponent<engine::UiImage>();
    badges.plateColor = shade;
    return badges;
}

ScoreBanner& buildHud(engine::Scene& scene, GameObject& col, MenuMaanager& menu, MenuCounters& counters) {
    // One row under the top bar: pause, the run's coins and event collectables, the score.
    GameObject& hud = filling(scene, "RunHud", col);
    menu.objects.push_back(&hud);
    const float rowY = topHeight + 20.0f + 70.0f;
    engine::UiButton& pause = button(scene, MenuScreen::pauseButton, hud, {0.0f, 0.0f}, {140, 140}, {100, rowY}, navyLight,
                                     text("menu.pauseSymbol"), 60.0f, [&menu] { menu.pause(); });
    menu.pauseButton = &pause;
    counters.runCoins = &figure(scene, "RunCoins", hud, {0.0f, 0.0f}, {260, 110}, {330, rowY}, 52.0f);
    counters.runEventCollectables = &figure(scene, "RunEventCollectables", hud, {0.0f, 0.0f}, {200, 110}, {580, rowY}, 52.0f);

    GameObject& score = node(scene, "ScoreText", col, {1.0f, 0.0f}, {330, 120}, {-195, rowY}, false);
    plate(score, shade);
    auto& scoreText = score.addComponent<UiText>("0", 80.0f, TextAlign::Center);
    scoreText.color = cream;
    menu.scoreText = &scoreText;
    GameObject& burst = node(scene, "ScoreBurst", score, {0.5f, 0.5f}, {10, 10});
    menu.scoreParticle = &burst.addComponent<UiSparkle>();
    return buildScoreBanner(scene, col, hud, score, rowY + 60.0f + 14.0f + 40.0f);
}

void buildBottom(engine::Scene& scene, GameObject& col, MenuMaanager& menu) {
    GameObject& bottom = node(scene, "BottomMenu", col, {0.5f, 1.0f}, {1080, bottomHeight}, {0, -bottomHeight * 0.5f});
    plate(bottom, navy);
    menu.bottomMenu = &bottom;
    GameObject& row = filling(scene, "SectionButtons", bottom);
    row.addComponent<engine::UiListLayout>(engine::ListAxis::Horizontal, 6.0f, 12.0f).fitContent = false;
    for (const char* name : MenuScreen::sectionNames) {
        const std::string key = "menu.section." + std::string(name);
        // The longest label ("Power-ups") keeps a margin inside its tab at this size.
        engine::UiButton& b = button(scene, name, row, {0.0f, 0.5f}, {168, 160}, {0, 0}, navyLight, text(key), tabFont);
        menu.sectionButtons.push_back(&b);
        GameObject& selected = node(scene, (std::string(name) + "Selected").c_str(), row, {0.0f, 0.5f}, {168, 160});
        plate(selected, gold);
        caption(scene, "Label", selected, text(key), tabFont, TextAlign::Center, ink);
        menu.sectionButtonImages.push_back(&selected);
    }
}

// Over the middle of the road, where the eyes go back to the run before it moves again.
void buildResumeCountdown(engine::Scene& scene, GameObject& col, MenuMaanager& menu) {
    GameObject& countdown = node(scene, "ResumeCountdown", col, {0.5f, 0.42f}, {300, 300}, {0, 0}, false);
    plate(countdown, shade);
    menu.resumeCountdownPlate = &countdown;
    menu.resumeCountdownText = &caption(scene, "ResumeNumber", countdown, "", 220.0f, TextAlign::Center, gold);
}

// A section's panel: a card over the centre with its title; the content goes below y 160.
GameObject& section(engine::Scene& scene, GameObject& center, const char* name) {
    const std::string objectName = std::string(name) + "Section";
    GameObject& panel = filling(scene, objectName.c_str(), center, {24, 20}, {24, 20});
    // Home gets neither plate nor title, which leaves the running world in view. The string_view
    // makes this a comparison of characters; two const char pointers would be compared by address.
    if (std::string_view(name) != "Home") {
        plate(panel, navy);
        label(scene, "SectionTitle", panel, {0.5f, 0.0f}, {560, 110}, text("menu.title." + std::string(name)), 64.0f, {0, 80});
    }
    return panel;
}

void buildHome(engine::Scene& scene, GameObject& home, GameObject& center, MenuMaanager& menu) {
    // On a plate: the gold title must read over a sunlit gate as well as over the night sky.
    GameObject& heading = node(scene, "Heading", home, {0.5f, 0.0f}, {760, 230}, {0, 290});
    plate(heading, shade);
    auto& title = label(scene, "GameTitle", heading, {0.5f, 0.0f}, {740, 140}, text("menu.gameTitle"), 96.0f, {0, 80});
    title.color = gold;
    // The text starts empty and comes from this function, which asks for the best score whenever
    // it runs, so a refresh picks up a new record as well as a new language.
    LocalizedText::attach(label(scene, "BestScore", heading, {0.5f, 0.0f}, {700, 70}, "", 48.0f, {0, 185}), [] {
        return Strings::current().format("menu.bestScore", {{"score", std::to_string(MyUtilities::getBestScore())}});
    });
    engine::UiButton& resume = button(scene, MenuScreen::resumeButton, home, {0.5f, 0.45f}, {560, 170}, {0, 0}, gold,
                                      text("menu.resume"), 64.0f, [&menu] { menu.resume(); });
    // Hidden at first. On a 1920-unit canvas its middle is 713 units down the center, inside the
    // start area's 440 to 1280, so the two should not be shown together.
    resume.gameObject().setActive(false);
    menu.resumeButton = &resume.gameObject();
    engine::UiButton& wheel = button(scene, MenuScreen::wheelButton, home, {0.5f, 1.0f}, {420, 150}, {-250, -110}, green,
                                     text("menu.wheel"), 46.0f, [&menu] { menu.showWheelPanel(); });
    wheel.gameObject().setActive(false);
    menu.wheelButton = &wheel.gameObject();
    engine::UiButton& event = button(scene, MenuScreen::eventLeaderboardButton, home, {0.5f, 1.0f}, {420, 150}, {250, -110},
                                     navyLight, text("menu.eventLeaderboard"), 46.0f, [&menu] { menu.showEventLeaderboardPanel(); });
    menu.eventLeaderboardButton = &event.gameObject();

    // Between the title and the wheel row: a tap here, or the start key, starts the run.
    GameObject& area = filling(scene, MenuScreen::startArea, center, {90, 440}, {90, 300});
    // The area begins 15 units below the heading, which ends at 425 of the center, and stops 95
    // above the wheel row. It is a child of the center and not of home, so hiding the home section
    // does not hide it; the menu holds startGameArea for that.
    plate(area, {0.0f, 0.0f, 0.0f, 0.22f});
    // The button gets no click action here; starting the run is the part of StartGameOnMouseDown
    // on the same object, the component that buildFocus is later given.
    area.addComponent<engine::UiButton>();
    area.addComponent<StartGameOnMouseDown>();
    label(scene, "TapToPlay", area, {0.5f, 0.45f}, {860, 120}, text("menu.tapToPlay"), 76.0f);
    label(scene, "StartHint", area, {0.5f, 0.6f}, {860, 80}, text("menu.startHint"), 46.0f);
    menu.startGameArea = &area;
}

void buildPlaceholder(engine::Scene& scene, GameObject& panel, std::string_view key) {
    label(scene, "Placeholder", panel, {0.5f, 0.4f}, {900, 100}, text(key), 48.0f);
}

GameObject& closablePanel(engine::Scene& scene, GameObject& root, const char* name, const char* closeName,
                          std::string_view titleKey, std::string_view bodyKey, std::function<void()> close) {
    GameObject* card = nullptr;
    GameObject& panel = modal(scene, name, root, {960, 1100}, card);
    label(scene, "PanelTitle", *card, {0.5f, 0.0f}, {900, 120}, text(titleKey), 68.0f, {0, 100});
    label(scene, "PanelText", *card, {0.5f, 0.4f}, {900, 100}, text(bodyKey), 46.0f);
    button(scene, closeName, *card, {0.5f, 1.0f}, {400, 140}, {0, -120}, gold, text("common.close"), 56.0f, std::move(close));
    return panel;
}

MissionDropdownPanel& buildBanner(engine::Scene& scene, GameObject& col) {
    GameObject& object = scene.createObject("MissionBanner", &col);
    auto& rect = object.addComponent<engine::UiRect>();
    // A height of 170 around y -200 puts the banner wholly above the column, from -285 to -115. It
    // is the same spot as hiddenPosition, so the slide has nothing to correct at the start.
    rect.place({0.5f, 0.0f}, {900, 170}, {0, -200});
    plate(object, navy);
    auto& banner = object.addComponent<MissionDropdownPanel>();
    banner.panelAnimator = &object.addComponent<engine::Animator>(showHideController());
    auto& slide = object.addComponent<UiSlide>();
    slide.animator = banner.panelAnimator;
    slide.rect = &rect;
    slide.hiddenPosition = {0, -200};
    slide.shownPosition = {0, 560};
    label(scene, "BannerTitle", object, {0.4f, 0.3f}, {660, 60}, text("missions.completed"), 38.0f).color = gold;
    // Off screen until a mission is completed; made with room for a long description, so the
    // banner's first showing in play allocates nothing.
    banner.descriptionText = &label(scene, "BannerText", object, {0.4f, 0.68f}, {680, 70}, std::string(128, ' '), 40.0f);
    GameObject& sign = node(scene, "DoneSign", object, {1.0f, 0.5f}, {130, 130}, {-90, 0});
    sign.addComponent<engine::UiImage>("done_star", gold).raycastTarget = false;
    banner.doneSignAnimator = &sign.addComponent<engine::Animator>(showHideController());
    auto& grow = sign.addComponent<UiSlide>();
    grow.animator = banner.doneSignAnimator;
    grow.rect = sign.getComponent<engine::UiRect>();
    // The positions are equal, so the sign stays in place and only its scale changes, from 0 when
    // hidden. Its own animator lets it appear at another moment than the banner.
    grow.hiddenPosition = grow.shownPosition = {-90, 0};
    grow.hiddenScale = 0.0f;
    grow.duration = 0.25f;
    return banner;
}

void buildFocus(engine::Engine& e, MenuMaanager& menu, StartGameOnMouseDown* start) {
    GameObject& canvas = e.scene().createObject("FocusCanvas", nullptr, false);
    canvas.addComponent<engine::Canvas>(0.0f, 0.0f, 0.5f, MenuScreen::focusSortOrder);
    GameObject& frame = e.scene().createObject("FocusFrame", &canvas, false);
    auto& rect = frame.addComponent<engine::UiRect>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
    // Placed on the focused button's box on the screen, which is already where it shows.
    rect.keepsDirection = true;
    constexpr float edge = 5.0f;
    auto side = [&](glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 size, glm::vec2 pivot) {
        GameObject& line = e.scene().createObject("Edge", &frame);
        auto& r = line.addComponent<engine::UiRect>();
        r.anchorMin = anchorMin;
        r.anchorMax = anchorMax;
        r.pivot = pivot;
        r.sizeDelta = size;
        line.addComponent<engine::UiImage>("", glm::vec4(1.0f, 0.93f, 0.55f, 1.0f)).raycastTarget = false;
    };
    side({0, 0}, {1, 0}, {0, edge}, {0.5f, 0.0f});
    side({0, 1}, {1, 1}, {0, edge}, {0.5f, 1.0f});
    side({0, 0}, {0, 1}, {edge, 0}, {0.0f, 0.5f});
    side({1, 0}, {1, 1}, {edge, 0}, {1.0f, 0.5f});
    auto& focus = canvas.addComponent<MenuFocus>();
    focus.frame = &rect;
    focus.startArea = start;
    focus.menu = &menu;
    focus.takesFocus = {MenuScreen::resumeButton, GameOverScreen::restartButton, GameOverScreen::declineButton};
    canvas.setActive(true);
}

// In the gap between Home's start area and its row of wheel and event buttons (both placed from
// the bottom, so the gap holds on every screen), out of the way of the run and of every button.
void buildSaveNotice(engine::Scene& scene, GameObject& root, GameObject& col) {
    GameObject& line = node(scene, "SaveNotice", col, {0.5f, 1.0f}, {760, 64}, {0, -bottomHeight - 242.0f}, false);
    plate(line, shade);
    label(scene, "SaveNoticeText", line, {0.5f, 0.5f}, {740, 60}, text("profile.notSaving"), 36.0f);
    auto& notice = root.addComponent<SaveNotice>();
    notice.store = &MyUtilities::preferences();
    notice.notice = &line;
}

}  // namespace

BuiltMenu MenuScreen::build(engine::Engine& e) {
    engine::Scene& scene = e.scene();
    menupanels::registerRowTemplates(e.templates());
    leaderboardpanels::registerRowTemplate(e.templates());
    PopUpManager::ensure(e);

    GameObject& root = scene.createObject(rootName, nullptr, false);
    auto& canvas = root.addComponent<engine::Canvas>(1080.0f, 1920.0f, 1.0f, sortOrder);
    root.addComponent<CanvasFit>().canvas = &canvas;
    auto& menu = root.addComponent<MenuMaanager>();
    auto& counters = root.addComponent<MenuCounters>();
    GameObject& col = column(scene, root);

    GameObject& center = filling(scene, "Center", col, {0, topHeight}, {0, bottomHeight});
    menu.center = &center;
    std::vector<GameObject*> panels;
    for (const char* name : sectionNames) panels.push_back(&section(scene, center, name));
    menu.sections = panels;
    buildHome(scene, *panels[0], center, menu);
    SkillPowerupPanel& upgrades = menupanels::buildUpgrades(scene, *panels[2]);
    buildPlaceholder(scene, *panels[3], "store.placeholder");
    ProfilePanel* profile = nullptr;
    LeaderboardManager& leaderboard = leaderboardpanels::buildLeaderboard(scene, *panels[4], profile);
    engine::UiButton& close = button(scene, closeSectionButton, center, {0.0f, 0.0f}, {200, 132}, {24 + 110, 20 + 80},
                                     navyLight, text("common.back"), 44.0f);
    menu.closeCurrentSectionButton = &close;

    buildTop(scene, col, menu, counters);
    ScoreBanner& scoreBanner = buildHud(scene, col, menu, counters);
    buildBottom(scene, col, menu);
    buildResumeCountdown(scene, col, menu);

    MissionPanel& missions = menupanels::buildMissions(scene, *panels[1], root, menu);
    SettingsPanel& settings = menupanels::buildSettings(scene, *panels[5], root, menu);
    menu.wheelPanel = &closablePanel(scene, root, "WheelPanel", closeWheelButton, "wheel.title", "wheel.placeholder",
                                     [&menu] { menu.hideWheelPanel(); });
    EventLeaderboardManager& eventLeaderboard =
        leaderboardpanels::buildEventLeaderboard(scene, root, menu, closeEventLeaderboardButton);
    GameObject* card = nullptr;
    GameObject& shortage = modal(scene, "CoinsShortagePanel", root, {900, 640}, card);
    label(scene, "ShortageTitle", *card, {0.5f, 0.2f}, {840, 110}, text("menu.notEnoughCoins"), 68.0f);
    label(scene, "ShortageText", *card, {0.5f, 0.45f}, {840, 100}, text("menu.collectCoins"), 42.0f);
    button(scene, closeCoinsPanelButton, *card, {0.5f, 0.8f}, {360, 140}, {0, 0}, gold, text("common.ok"), 60.0f,
           [&menu] { menu.hideCoinsPanel(); });
    menu.coinsShortagePanel = &shortage;

    NicknamePanel& nickname = leaderboardpanels::buildNickname(scene, root, menu);

    MissionDropdownPanel& banner = buildBanner(scene, col);
    buildSaveNotice(scene, root, col);
    root.setActive(true);
    buildFocus(e, menu, menu.startGameArea ? menu.startGameArea->getComponent<StartGameOnMouseDown>() : nullptr);
    return BuiltMenu{menu, banner, upgrades, missions, settings, leaderboard, eventLeaderboard, nickname, *profile, scoreBanner};
}

}  // namespace game
