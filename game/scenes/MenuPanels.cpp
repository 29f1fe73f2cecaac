// Rows are 1000 units wide, in scroll views whose content is a vertical list, so a longer
// catalogue or more missions a day still fit; the panels' other parts stand at fixed heights
// of the 1920-unit column, below the section's title.
#include "game/scenes/MenuPanels.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/TemplateLibrary.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiListLayout.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/UiScrollView.hpp"
#include "engine/ui/UiText.hpp"
#include "game/shell/menus/MissionPanel.hpp"
#include "game/shell/menus/MissionRow.hpp"
#include "game/shell/menus/RewardPanel.hpp"
#include "game/shell/menus/SkillPowerupPanel.hpp"
#include "game/shell/menus/SkillRow.hpp"
#include "game/scenes/MenuKit.hpp"
#include "game/scenes/MenuScreen.hpp"
#include "game/shell/menus/MenuMaanager.hpp"
#include "game/shell/menus/SettingsPanel.hpp"
#include "game/shell/menus/ShineRotation.hpp"
#include "game/text/Strings.hpp"
#include "game/shell/menus/Toggle.hpp"
#include "game/shell/menus/UiSparkle.hpp"
#include "game/text/LocalizedText.hpp"

#include <string>

namespace game::menupanels {
namespace {

using engine::GameObject;
using engine::TextAlign;
using engine::UiText;
using namespace menukit;

const std::string& text(std::string_view key) { return Strings::current().text(key); }

// Anchored to the parent's top left corner, with the offset giving the middle of the rectangle and
// not its left edge. A text 520 wide that should begin at x 60 therefore needs the offset 60 + 260
// = 320.
UiText& leftText(engine::Scene& scene, const char* name, GameObject& parent, glm::vec2 size, glm::vec2 offset,
                 std::string_view value, float fontSize, TextAlign align = TextAlign::Left) {
    auto& t = node(scene, name, parent, {0.0f, 0.0f}, size, offset).addComponent<UiText>(value, fontSize, align);
    t.color = cream;
    t.raycastTarget = false;
    LocalizedText::attach(t, value);
    return t;
}

// A text at an anchor of its parent that does not catch clicks.
UiText& placed(engine::Scene& scene, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 size,
              glm::vec2 offset, std::string_view value, float fontSize, glm::vec4 color,
              TextAlign align = TextAlign::Center) {
    auto& t = node(scene, name, parent, anchor, size, offset).addComponent<UiText>(value, fontSize, align);
    t.color = color;
    t.raycastTarget = false;
    LocalizedText::attach(t, value);
    return t;
}

// The fill covers the whole track and shows only its filled share, so a row changes the amount and
// not the width. The fill is what is returned, and it starts empty.
engine::UiImage& bar(engine::Scene& scene, GameObject& parent, glm::vec2 size, glm::vec2 offset) {
    GameObject& back = node(scene, "Bar", parent, {0.0f, 0.0f}, size, offset);
    plate(back, barBack);
    auto& fill = filling(scene, "Fill", back).addComponent<engine::UiImage>("", gold);
    fill.fillMethod = engine::FillMethod::Horizontal;
    fill.raycastTarget = false;
    fill.setFillAmount(0.0f);
    return fill;
}

// The price of a row's button: the number, then the coin.
UiText& price(engine::Scene& scene, GameObject& buttonObject, float y) {
    // The coin spans 32 to 104 units right of the button's middle and the number's box ends at 30.
    // The number is aligned right, so a longer price grows to the left and stays beside its coin.
    placed(scene, "PriceIcon", buttonObject, {0.5f, 0.0f}, {72, 72}, {68, y}, "<sprite=0>", 40.0f, glm::vec4(1.0f));
    return placed(scene, "Price", buttonObject, {0.5f, 0.0f}, {150, 60}, {-45, y}, "0", 44.0f, ink, TextAlign::Right);
}

// Works on the root it is given and leaves SkillRow with pointers to the root's own children; the
// texts and the price are placeholders until they are filled in. Across the 1000 units the icon
// takes 20 to 140, the bar 160 to 560, the percentage 570 to 690 and the button 725 to 985.
void buildSkillRow(GameObject& root) {
    engine::Scene& scene = root.scene();
    root.addComponent<engine::UiRect>().place({0.5f, 0.0f}, {1000, 200});
    plate(root, navyLight);
    auto& row = root.addComponent<SkillRow>();
    auto& icon = node(scene, "Icon", root, {0.0f, 0.5f}, {120, 120}, {80, 0}).addComponent<engine::UiImage>("", cream);
    icon.raycastTarget = false;
    row.icon = &icon;
    row.nameText = &leftText(scene, "Name", root, {440, 60}, {380, 45}, "", 44.0f);
    row.fillBar = &bar(scene, root, {400, 36}, {360, 110});
    row.fillBarText = &leftText(scene, "Percent", root, {120, 50}, {630, 110}, "0%", 36.0f);
    row.earnedTimeText = &leftText(scene, "EarnedTime", root, {400, 50}, {360, 162}, "", 34.0f);
    // The empty text keeps button from making a centred caption; the label at y 38 and the price
    // at y 112 share the 170 units of height instead.
    engine::UiButton& upgrade = button(scene, "UpgradeButton", root, {1.0f, 0.5f}, {260, 170}, {-145, 0}, gold, "", 0.0f);
    placed(scene, "Label", upgrade.gameObject(), {0.5f, 0.0f}, {240, 50}, {0, 38}, text("powerups.upgrade"), 36.0f, ink);
    row.priceText = &price(scene, upgrade.gameObject(), 112.0f);
    row.upgradeButton = &upgrade;
}

// Follows the upgrade row's pattern. The description and the bar span 30 to 670, the done mark 685
// to 785, and the skip button begins right at 785, so widening one of them means moving its
// neighbour.
void buildMissionRow(GameObject& root) {
    engine::Scene& scene = root.scene();
    root.addComponent<engine::UiRect>().place({0.5f, 0.0f}, {1000, 230});
    plate(root, navyLight);
    auto& row = root.addComponent<MissionRow>();
    row.descriptionText = &leftText(scene, "Description", root, {640, 90}, {350, 70}, "", 40.0f);
    row.fillBar = &bar(scene, root, {640, 40}, {350, 165});
    auto& done = node(scene, "DoneMark", root, {0.0f, 0.5f}, {100, 100}, {735, 0}).addComponent<engine::UiImage>("done_star", green);
    done.raycastTarget = false;
    row.doneIcon = &done;
    engine::UiButton& skip = button(scene, "SkipButton", root, {1.0f, 0.5f}, {200, 180}, {-115, 0}, gold, "", 0.0f);
    row.skipLabel = &placed(scene, "Label", skip.gameObject(), {0.5f, 0.0f}, {180, 50}, {0, 40}, text("missions.skip"), 40.0f, ink);
    row.priceText = &price(scene, skip.gameObject(), 120.0f);
    row.upgradeButton = &skip;
}

// A vertical scroll view over the rows' list, from y `top` of the section for `height` units.
GameObject& rowList(engine::Scene& scene, GameObject& section, float top, float height) {
    // The offset is the middle of the view: 230 and 1290 give 875, and the view ends at 1520. That
    // is 20 units above the bottom of a section, which is 1540 high on a 1920-unit canvas.
    GameObject& view = node(scene, "Rows", section, {0.5f, 0.0f}, {1000, height}, {0, top + height * 0.5f});
    auto& scroll = view.addComponent<engine::UiScrollView>();
    scroll.horizontal = false;
    GameObject& content = scene.createObject("Content", &view);
    auto& rect = content.addComponent<engine::UiRect>();
    rect.anchorMin = rect.anchorMax = {0.5f, 0.0f};
    // With anchor and pivot at the top the content grows downwards from the first row. A middle
    // pivot would push the first rows above the view as the list got longer.
    rect.pivot = {0.5f, 0.0f};
    rect.sizeDelta = {1000, 0};
    // Six upgrade rows of 200 need 1200 of their 1290 units before spacing, and three mission rows
    // of 230 need 690 of 760; one more row in either list has to be scrolled to.
    content.addComponent<engine::UiListLayout>(engine::ListAxis::Vertical, 14.0f, 0.0f);
    scroll.setContent(&content);
    return content;
}

Toggle& toggleRow(engine::Scene& scene, GameObject& section, const char* name, std::string_view key, float y,
                  std::function<void()> action) {
    leftText(scene, "SettingLabel", section, {520, 132}, {60 + 260, y}, text(key), 52.0f);
    engine::UiButton& b = button(scene, name, section, {1.0f, 0.0f}, {240, 132}, {-160, y}, navyLight, "", 0.0f, std::move(action));
    auto& toggle = b.gameObject().addComponent<Toggle>();
    // This is the face that button put on the object through plate, so Toggle works on the visible
    // image and needs no second one.
    toggle.toggleImage = b.gameObject().getComponent<engine::UiImage>();
    toggle.stateText = &caption(scene, "State", b.gameObject(), text("settings.on"), 48.0f, TextAlign::Center, cream);
    return toggle;
}

}  // namespace

void registerRowTemplates(engine::TemplateLibrary& templates) {
    // These are the names that buildUpgrades and buildMissions put into rowTemplate, so
    // registration has to come before a panel makes its first row.
    templates.add(skillRowTemplate, "Untagged", buildSkillRow);
    templates.add(missionRowTemplate, "Untagged", buildMissionRow);
}

// The panel component sits on the section object itself. Its rows of 1000 fit the section's 1032
// units, the column's 1080 less 24 on either side.
SkillPowerupPanel& buildUpgrades(engine::Scene& scene, GameObject& section) {
    auto& panel = section.addComponent<SkillPowerupPanel>();
    panel.rowTemplate = skillRowTemplate;
    panel.coinsText = &label(scene, "Coins", section, {0.5f, 0.0f}, {500, 70}, "", 48.0f, {0, 170});
    panel.content = &rowList(scene, section, 230.0f, 1290.0f);
    return panel;
}

MissionPanel& buildMissions(engine::Scene& scene, GameObject& section, GameObject& overlayRoot, MenuMaanager& menu) {
    auto& panel = section.addComponent<MissionPanel>();
    panel.rowTemplate = missionRowTemplate;
    panel.fanousText = &label(scene, "Coins", section, {0.5f, 0.0f}, {500, 70}, "", 48.0f, {0, 170});
    panel.content = &rowList(scene, section, 230.0f, 760.0f);

    // Shine, gift and sparkle share the centre at y 1150. The gift spans 1040 to 1260, between the
    // list's end at 990 and the claim button's top at 1330.
    GameObject& shine = node(scene, "Shine", section, {0.5f, 0.0f}, {380, 380}, {0, 1150});
    // The shine reaches from 960 to 1340 and so laps over the end of the list and the top of the
    // claim button. It must not be a raycast target, or it could take their taps.
    shine.addComponent<engine::UiImage>("star_shine", glm::vec4(1.0f, 0.9f, 0.5f, 0.35f)).raycastTarget = false;
    shine.addComponent<ShineRotation>();
    panel.shine = &shine;
    auto& gift = node(scene, "Gift", section, {0.5f, 0.0f}, {220, 220}, {0, 1150}).addComponent<engine::UiImage>(panel.giftDisabled);
    gift.raycastTarget = false;
    panel.gift = &gift;
    panel.giftParticles = &node(scene, "GiftParticles", section, {0.5f, 0.0f}, {10, 10}, {0, 1150}).addComponent<UiSparkle>();
    panel.giftParticles->count = 16;
    panel.claimRewardButton = &button(scene, MenuScreen::claimGiftButton, section, {0.5f, 0.0f}, {480, 140}, {0, 1400},
                                      gold, text("missions.claimGift"), 52.0f);

    GameObject* card = nullptr;
    GameObject& rewardObject = modal(scene, "RewardPanel", overlayRoot, {860, 760}, card);
    auto& reward = rewardObject.addComponent<RewardPanel>();
    label(scene, "RewardTitle", *card, {0.5f, 0.0f}, {800, 120}, text("missions.rewardTitle"), 70.0f, {0, 110});
    label(scene, "CoinsIcon", *card, {0.5f, 0.0f}, {110, 110}, "<sprite=0>", 80.0f, {-110, 300});
    reward.coinsText = &label(scene, "RewardCoins", *card, {0.5f, 0.0f}, {300, 110}, "+0", 72.0f, {90, 300});
    label(scene, "FanousIcon", *card, {0.5f, 0.0f}, {110, 110}, "<sprite=1>", 80.0f, {-110, 440});
    reward.fanousText = &label(scene, "RewardFanous", *card, {0.5f, 0.0f}, {300, 110}, "+0", 72.0f, {90, 440});
    button(scene, MenuScreen::closeRewardButton, *card, {0.5f, 1.0f}, {360, 140}, {0, -110}, gold, text("common.ok"), 60.0f,
           [&reward] { reward.hide(); });
    panel.rewardPanel = &reward;
    // The OK button and the back key both end in RewardPanel::hide. The lambdas hold the component
    // by reference, so it has to outlive the button and the menu's overlay entry.
    menu.addOverlay(rewardObject, [&reward] { reward.hide(); });
    return panel;
}

// The rows stand 150 apart from y 200 and are 132 high, which leaves 18 between them. The links
// begin at 960, and the last one ends at 1476, inside the section's 1540.
SettingsPanel& buildSettings(engine::Scene& scene, GameObject& section, GameObject& overlayRoot, MenuMaanager& menu) {
    auto& settings = section.addComponent<SettingsPanel>();
    settings.music = &toggleRow(scene, section, MenuScreen::musicToggle, "settings.music", 200,
                                [&settings] { settings.toggleMusic(); });
    settings.sound = &toggleRow(scene, section, MenuScreen::soundToggle, "settings.sound", 350,
                                [&settings] { settings.toggleSound(); });
    settings.vibration = &toggleRow(scene, section, MenuScreen::vibrationToggle, "settings.vibration", 500,
                                    [&settings] { settings.toggleVibration(); });
    // The language button names the language shown, each in its own script; a press switches.
    leftText(scene, "SettingLabel", section, {520, 132}, {60 + 260, 650}, text("settings.language"), 52.0f);
    button(scene, MenuScreen::languageButton, section, {1.0f, 0.0f}, {300, 132}, {-190, 650}, navyLight,
           text("settings.languageName"), 48.0f, [&settings] { settings.switchLanguage(); });
    // Covers the whole section without insets, so y 800 means the same height here as it does in
    // the section. With label and button under one object, digitsRow alone is enough to show or
    // hide the row.
    GameObject& digits = filling(scene, "DigitsRow", section);
    settings.easternDigits = &toggleRow(scene, digits, MenuScreen::digitsToggle, "settings.easternDigits", 800,
                                        [&settings] { settings.toggleEasternDigits(); });
    settings.digitsRow = &digits;
    // The table lives only during this call while the buttons stay, so each lambda copies the
    // member pointer in its init capture; a reference to link would dangle by the time of a press.
    const struct {
        const char* name;
        const char* key;
        float y;
        void (SettingsPanel::*action)();
    } links[] = {{MenuScreen::howToPlayButton, "settings.howToPlay", 960, &SettingsPanel::toggleHowToPlay},
                 {MenuScreen::termsButton, "settings.terms", 1110, &SettingsPanel::termsOfService},
                 {MenuScreen::privacyButton, "settings.privacy", 1260, &SettingsPanel::privacyPolicy},
                 {MenuScreen::rateButton, "settings.rate", 1410, &SettingsPanel::rateus}};
    for (const auto& link : links)
        button(scene, link.name, section, {0.5f, 0.0f}, {720, 132}, {0, link.y}, navyLight, text(link.key), 48.0f,
               [&settings, action = link.action] { (settings.*action)(); });

    GameObject* card = nullptr;
    GameObject& howTo = modal(scene, "HowToPlayPanel", overlayRoot, {960, 1280}, card);
    label(scene, "HowToPlayTitle", *card, {0.5f, 0.0f}, {900, 120}, text("howto.title"), 70.0f, {0, 100});
    const char* moves[] = {"howto.left", "howto.right", "howto.up", "howto.down"};
    float y = 260.0f;
    // The rows' middles fall at 260, 445, 630 and 815, so the last one ends at 895 and clears the
    // key hints, which begin at 990.
    for (const char* move : moves) {
        GameObject& row = node(scene, "Move", *card, {0.5f, 0.0f}, {880, 160}, {0, y});
        plate(row, navyLight);
        // Each move is a key prefix: "howto.left" leads to "howto.left.name" and
        // "howto.left.text". The name's box ends at 320 of the row's 880 units, where the text's
        // box begins.
        placed(scene, "MoveName", row, {0.0f, 0.5f}, {300, 120}, {170, 0}, text(std::string(move) + ".name"), 44.0f, gold);
        placed(scene, "MoveText", row, {1.0f, 0.5f}, {540, 120}, {-290, 0}, text(std::string(move) + ".text"), 40.0f, cream,
               TextAlign::Left);
        y += 185.0f;
    }
    label(scene, "HowToPlayKeys", *card, {0.5f, 0.0f}, {900, 80}, text("howto.keys"), 36.0f, {0, 1030});
    button(scene, MenuScreen::closeHowToPlayButton, *card, {0.5f, 1.0f}, {360, 140}, {0, -95}, gold, text("common.close"), 56.0f,
           [&settings] { settings.toggleHowToPlay(); });
    settings.howToPlayPanel = &howTo;
    // The link, the Close button and the back key go through the one toggle; there is no separate
    // hide among them, unlike with the reward.
    menu.addOverlay(howTo, [&settings] { settings.toggleHowToPlay(); });
    return settings;
}

}  // namespace game::menupanels
