// Rows are 1000 x 104 units in a vertical scroll view, so all 25 entries of a board scroll in
// the section; names get the row's middle and are cut with an ellipsis when they would run
// into the score. The section's parts stand at fixed heights of the 1920-unit column, below
// its title: the profile strip, the location buttons, the period tabs, the list, then the
// reader's own row.
#include "game/scenes/LeaderboardPanels.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/TemplateLibrary.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiListLayout.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/UiScrollView.hpp"
#include "engine/ui/UiText.hpp"
#include "engine/ui/UiTextInput.hpp"
#include "game/shell/menus/NicknamePanel.hpp"
#include "game/shell/menus/ProfilePanel.hpp"
#include "game/backend/leaderboard/EventLeaderboardManager.hpp"
#include "game/backend/leaderboard/LeaderboardManager.hpp"
#include "game/backend/leaderboard/LeaderboardRow.hpp"
#include "game/scenes/MenuKit.hpp"
#include "game/shell/menus/MenuMaanager.hpp"
#include "game/text/Strings.hpp"
#include "game/text/LocalizedText.hpp"

#include <string>

namespace game::leaderboardpanels {
namespace {

using engine::GameObject;
using engine::TextAlign;
using engine::UiText;
using namespace menukit;

// The alpha of 0.38 lets the row's navy plate show through.
constexpr glm::vec4 mine{0.96f, 0.76f, 0.26f, 0.38f};

// Looks the key up in the language current at the call, so a panel gets the words of the language
// it is built in.
const std::string& text(std::string_view key) { return Strings::current().text(key); }

// The common maker of this section's plain texts. They ignore raycasts, so a tap or drag that
// lands on one reaches the control or scroll view beneath it.
UiText& placed(engine::Scene& scene, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 size,
               glm::vec2 offset, std::string_view value, float fontSize, glm::vec4 color, TextAlign align) {
    auto& t = node(scene, name, parent, anchor, size, offset).addComponent<UiText>(value, fontSize, align);
    t.color = color;
    t.raycastTarget = false;
    LocalizedText::attach(t, value);
    return t;
}

// A text that shows what a player typed: never sprites, cut to its rectangle.
UiText& nameText(engine::Scene& scene, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 size,
                 glm::vec2 offset, float fontSize) {
    UiText& t = placed(scene, name, parent, anchor, size, offset, "", fontSize, cream, TextAlign::Left);
    t.setRichText(false);
    t.ellipsis = true;
    return t;
}

// Builds the row template once; the texts start empty and are reached through the pointers set on
// LeaderboardRow. Across the 1000 units the rank covers 20 to 130, the name 150 to 750 and the
// score 765 to 975, so widening one column means moving its neighbour.
void buildRow(GameObject& root) {
    engine::Scene& scene = root.scene();
    root.addComponent<engine::UiRect>().place({0.5f, 0.0f}, {1000, 104});
    plate(root, navyLight);
    auto& row = root.addComponent<LeaderboardRow>();
    GameObject& me = filling(scene, "MePanel", root, {0, 0}, {0, 0}, false);
    plate(me, mine);
    row.mePanel = &me;
    row.rankText = &placed(scene, "Rank", root, {0.0f, 0.5f}, {110, 90}, {75, 0}, "", 46.0f, gold, TextAlign::Center);
    // The offset is the left edge plus half the width, because the rectangle is centred on it: 150
    // + 300 puts a 600-wide name at 150.
    row.nameText = &nameText(scene, "Name", root, {0.0f, 0.5f}, {600, 90}, {150 + 300, 0}, 44.0f);
    row.scoreText = &placed(scene, "Score", root, {1.0f, 0.5f}, {210, 90}, {-130, 0}, "", 44.0f, cream, TextAlign::Right);
}

// A vertical scroll view from y `top` of the parent for `height` units; gives the content.
GameObject& rowList(engine::Scene& scene, GameObject& parent, float top, float height, engine::UiScrollView*& scroll) {
    // The offset is to the view's centre, hence the half height: top 660 and height 850 give 1085,
    // and the view covers 660 to 1510.
    GameObject& view = node(scene, "Rows", parent, {0.5f, 0.0f}, {1000, height}, {0, top + height * 0.5f});
    scroll = &view.addComponent<engine::UiScrollView>();
    scroll->horizontal = false;
    GameObject& content = scene.createObject("Content", &view);
    auto& rect = content.addComponent<engine::UiRect>();
    // Anchor and pivot both sit on the view's top edge, so content growing from its height of 0
    // extends downwards and the first row stays at the top. A full board of 25 rows needs at least
    // 2600 units.
    rect.anchorMin = rect.anchorMax = {0.5f, 0.0f};
    rect.pivot = {0.5f, 0.0f};
    rect.sizeDelta = {1000, 0};
    content.addComponent<engine::UiListLayout>(engine::ListAxis::Vertical, 10.0f, 0.0f);
    scroll->setContent(&content);
    return content;
}

void fillList(engine::Scene& scene, GameObject& parent, LeaderboardList& list, float top, float height) {
    list.rowTemplate = rowTemplate;
    list.rowParent = &rowList(scene, parent, top, height, list.leaderboardScrollView);
    // Built as the list's rows are, standing on its own under the list.
    GameObject& own = scene.createObject(ownRowName, &parent, false);
    buildRow(own);
    own.getComponent<engine::UiRect>()->anchoredPosition = {0.0f, top + height + 20.0f + 52.0f};
    list.ownRow = own.getComponent<LeaderboardRow>();
    list.statusText = &placed(scene, "BoardStatus", parent, {0.5f, 0.0f}, {900, 130}, {0, top + 140}, "", 46.0f, cream,
                              TextAlign::Center);
    list.statusText->gameObject().setActive(false);
}

// The strip covers 170 to 320 of the column. On its lower line the columns are, from the left, 30
// to 230, 240 to 360, 380 to 530 and 540 to 740; the edit button starts at 750, so the best score
// has no room to widen.
ProfilePanel& buildProfile(engine::Scene& scene, GameObject& section) {
    GameObject& strip = node(scene, "Profile", section, {0.5f, 0.0f}, {1000, 150}, {0, 245});
    plate(strip, navyLight);
    auto& profile = strip.addComponent<ProfilePanel>();
    profile.nicknameText = &nameText(scene, "Nickname", strip, {0.0f, 0.0f}, {500, 70}, {30 + 250, 45}, 52.0f);
    placed(scene, "GamesPlayedLabel", strip, {0.0f, 0.0f}, {200, 50}, {30 + 100, 112}, text("profile.gamesPlayed"), 34.0f,
           cream, TextAlign::Left);
    profile.gamesPlayedText = &placed(scene, "GamesPlayed", strip, {0.0f, 0.0f}, {120, 50}, {240 + 60, 112}, "0", 38.0f,
                                      gold, TextAlign::Left);
    placed(scene, "BestScoreLabel", strip, {0.0f, 0.0f}, {150, 50}, {380 + 75, 112}, text("profile.bestScore"), 34.0f, cream,
           TextAlign::Left);
    profile.bestScoreText = &placed(scene, "BestScore", strip, {0.0f, 0.0f}, {200, 50}, {540 + 100, 112}, "0", 38.0f, gold,
                                    TextAlign::Left);
    // The handler refers to the component on the strip, which is also the button's parent, so the
    // two live and go together.
    button(scene, editNameButton, strip, {1.0f, 0.5f}, {230, 132}, {-135, 0}, gold, text("profile.editName"), 40.0f,
           [&profile] { profile.showNickname(); });
    return profile;
}

}  // namespace

void registerRowTemplate(engine::TemplateLibrary& templates) { templates.add(rowTemplate, "Untagged", buildRow); }

LeaderboardManager& buildLeaderboard(engine::Scene& scene, GameObject& section, ProfilePanel*& profile) {
    profile = &buildProfile(scene, section);
    auto& board = section.addComponent<LeaderboardManager>();
    board.selectedColor = gold;
    board.unselectedColor = cream;

    // The highlight lies under its button, a frame around it.
    board.worldSelectedPanel = &node(scene, "WorldSelected", section, {0.5f, 0.0f}, {400, 152}, {-220, 410});
    plate(*board.worldSelectedPanel, gold);
    board.countrySelectedPanel = &node(scene, "CountrySelected", section, {0.5f, 0.0f}, {400, 152}, {220, 410}, false);
    plate(*board.countrySelectedPanel, gold);
    button(scene, worldButton, section, {0.5f, 0.0f}, {380, 132}, {-220, 410}, navyLight, text("leaderboard.world"), 46.0f,
           [&board] { board.setWorld(); });
    button(scene, countryButton, section, {0.5f, 0.0f}, {380, 132}, {220, 410}, navyLight, text("leaderboard.country"),
           46.0f, [&board] { board.setCountry(); });

    const struct {
        const char* name;
        const char* key;
        float x;
        engine::UiButton** tab;
        UiText** caption;
        engine::UiImage** line;
        void (LeaderboardManager::*action)();
    } tabs[] = {{thisWeekButton, "leaderboard.thisWeek", -250, &board.thisWeek, &board.thisWeekLabel, &board.lineThisWeek,
                 &LeaderboardManager::setThisWeek},
                {allTimeButton, "leaderboard.allTime", 250, &board.allTime, &board.allTimeLabel, &board.lineAllTime,
                 &LeaderboardManager::setAllTime}};
    for (const auto& tab : tabs) {
        engine::UiButton& b = button(scene, tab.name, section, {0.5f, 0.0f}, {480, 132}, {tab.x, 562}, navy, "", 0.0f,
                                     [&board, action = tab.action] { (board.*action)(); });
        *tab.tab = &b;
        *tab.caption = &caption(scene, "Label", b.gameObject(), text(tab.key), 48.0f, TextAlign::Center, cream);
        auto& line = node(scene, "Underline", section, {0.5f, 0.0f}, {400, 10}, {tab.x, 633}).addComponent<engine::UiImage>("", gold);
        line.raycastTarget = false;
        *tab.line = &line;
    }
    fillList(scene, section, board, 660.0f, 740.0f);
    return board;
}

EventLeaderboardManager& buildEventLeaderboard(engine::Scene& scene, GameObject& overlayRoot, MenuMaanager& menu,
                                               const char* closeName) {
    GameObject* card = nullptr;
    GameObject& panel = modal(scene, "EventLeaderboardPanel", overlayRoot, {1040, 1560}, card);
    label(scene, "PanelTitle", *card, {0.5f, 0.0f}, {960, 120}, text("eventLeaderboard.title"), 68.0f, {0, 90});
    label(scene, "PanelText", *card, {0.5f, 0.0f}, {960, 70}, text("eventLeaderboard.subtitle"), 40.0f, {0, 175});
    auto& board = panel.addComponent<EventLeaderboardManager>();
    fillList(scene, *card, board, 230.0f, 1020.0f);
    button(scene, closeName, *card, {0.5f, 1.0f}, {400, 132}, {0, -95}, gold, text("common.close"), 56.0f,
           [&menu] { menu.hideEventLeaderboardPanel(); });
    menu.eventLeaderboardPanel = &panel;
    return board;
}

NicknamePanel& buildNickname(engine::Scene& scene, GameObject& overlayRoot, MenuMaanager& menu) {
    GameObject* card = nullptr;
    // Save above close: on a first entry, with no close control, the save stands alone in the middle.
    GameObject& panel = modal(scene, "NicknamePanel", overlayRoot, {960, 760}, card);
    auto& nickname = panel.addComponent<NicknamePanel>();
    label(scene, "NicknameTitle", *card, {0.5f, 0.0f}, {900, 110}, text("nickname.title"), 64.0f, {0, 100});
    label(scene, "NicknameText", *card, {0.5f, 0.0f}, {900, 70}, text("nickname.hint"), 40.0f, {0, 190});
    GameObject& field = node(scene, nicknameField, *card, {0.5f, 0.0f}, {840, 130}, {0, 330});
    field.addComponent<engine::UiImage>("", cream);
    auto& input = field.addComponent<engine::UiTextInput>();
    input.setCharacterLimit(NicknamePanel::nameCharacterLimit);
    nickname.inputField = &input;
    input.onSubmit = [&nickname](const std::string&) { nickname.save(); };
    button(scene, saveNameButton, *card, {0.5f, 1.0f}, {480, 132}, {0, -230}, gold, text("nickname.save"), 56.0f,
           [&nickname] { nickname.save(); });
    engine::UiButton& close = button(scene, closeNicknameButton, *card, {0.5f, 1.0f}, {480, 132}, {0, -88}, navyLight,
                                     text("common.close"), 56.0f, [&nickname] { nickname.hide(); });
    nickname.closeButton = &close.gameObject();
    menu.addOverlay(panel, [&nickname] { nickname.hide(); });
    return nickname;
}

}  // namespace game::leaderboardpanels
