// The rows run across the lower part of the screen so the rider, turned to the camera while
// the store is open, shows above them wearing what was last tapped.
#include "game/scenes/StoreScreen.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiListLayout.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/UiScrollView.hpp"
#include "engine/ui/UiText.hpp"
#include "game/scenes/MenuKit.hpp"
#include "game/text/Strings.hpp"
#include "game/shell/menus/BoardStoreRow.hpp"
#include "game/shell/menus/CharacterStoreRow.hpp"
#include "game/shell/menus/StoreManager.hpp"
#include "game/shell/menus/ValidationPanel.hpp"

#include <glm/vec4.hpp>

namespace game {
namespace {

using engine::GameObject;
using engine::UiImage;
using engine::UiRect;
using engine::UiText;
using menukit::gold;
using menukit::label;
using menukit::node;

const glm::vec4 panelColor{0.10f, 0.12f, 0.30f, 0.96f};
const glm::vec4 stripColor{0.05f, 0.06f, 0.16f, 0.55f};
const glm::vec4 cancelColor{0.45f, 0.47f, 0.58f, 1.0f};
// Under the owned / equipped words, readable on all three looks.
const glm::vec4 stateColor{0.04f, 0.05f, 0.14f, 0.85f};
// The three looks of a row: not owned (dusk blue), owned (deep teal), selected (gold).
const RowSprite unselectedLook{"", {0.20f, 0.23f, 0.42f, 0.92f}};
const RowSprite ownedLook{"", {0.12f, 0.42f, 0.44f, 0.92f}};
const RowSprite selectedLook{"", {0.93f, 0.70f, 0.22f, 0.98f}};

// The object carries the given name, which input scripts press, and its caption gets the same name
// with "Label" added. The button is returned without an action; the caller adds one.
engine::UiButton& button(engine::Scene& scene, const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 size,
                         glm::vec4 color, std::string_view text) {
    GameObject& object = node(scene, name, parent, anchor, size);
    object.addComponent<UiImage>("", color);
    auto& b = object.addComponent<engine::UiButton>();
    label(scene, name + "Label", object, {0.5f, 0.5f}, size, text, 60.0f);
    return b;
}

// A row: background, the item's name over its icon (raised while the price shows below it),
// then the price or the owned / equipped words.
template <class Row>
void buildRow(GameObject& root) {
    engine::Scene& scene = root.scene();
    root.addComponent<UiRect>().place({0.0f, 0.5f}, {StoreScreen::rowPitch - 40.0f, 460.0f});
    auto& row = root.addComponent<Row>();
    row.background = &root.addComponent<UiImage>("", unselectedLook.color);
    row.unselectedSprite = unselectedLook;
    row.SelectedSprite = selectedLook;
    row.ownedSprite = ownedLook;
    root.addComponent<engine::UiButton>().addClickAction([&row] { row.action(); });
    row.nameText = &label(scene, "ItemName", root, {0.5f, 0.0f}, {StoreScreen::rowPitch - 70.0f, 64}, "", 42.0f, {0, 46});
    row.nameText->ellipsis = true;
    row.nameColor = menukit::cream;
    row.selectedNameColor = menukit::ink;
    GameObject& icon = node(scene, "Icon", root, {0.5f, 0.5f}, {280, 280}, {0, -10});
    row.icon = &icon.addComponent<UiImage>("");
    row.icon->raycastTarget = false;
    GameObject& price = node(scene, "PricePanel", root, {0.5f, 0.88f}, {320, 90});
    row.pricePanel = &price;
    label(scene, "CoinIcon", price, {0.5f, 0.5f}, {96, 96}, "<sprite=0>", 56.0f, {-90, 0});
    row.priceText = &label(scene, "PriceText", price, {0.5f, 0.5f}, {220, 80}, "0", 56.0f, {40, 0});
    GameObject& state = node(scene, "ItemState", root, {0.5f, 0.88f}, {320, 80}, {0, 0}, false);
    row.statePanel = &state;
    state.addComponent<UiImage>("", stateColor).raycastTarget = false;
    row.stateText = &label(scene, "StateText", state, {0.5f, 0.5f}, {310, 76}, "", 46.0f);
}

}  // namespace

// Registers the row templates, then builds the balance, the strip and the confirmation panel,
// storing the address of each part the manager works with in its fields. Those fields are filled
// after the component is added, so nothing it does while being added can rely on them.
StoreManager& StoreScreen::build(engine::Engine& engine, GameObject& parent, SkinManager& skins) {
    // The builders capture nothing, so the engine can keep them after this call returns. Each
    // template name must match the one given to the store below.
    engine.templates().add(boardRowTemplate, "StoreRow", [](GameObject& root) { buildRow<BoardStoreRow>(root); });
    engine.templates().add(characterRowTemplate, "StoreRow", [](GameObject& root) { buildRow<CharacterStoreRow>(root); });
    engine::Scene& scene = engine.scene();

    GameObject& panel = scene.createObject(panelName, &parent);
    panel.addComponent<UiRect>().stretch();
    auto& store = panel.addComponent<StoreManager>();
    store.skinManager = &skins;
    store.boarsStoreTemplate = boardRowTemplate;
    store.characterStoreRow = characterRowTemplate;

    // Under the section's title.
    store.coinsText = &label(scene, "CoinsBalance", panel, {0.5f, 0.0f}, {700, 90}, "", 64.0f, {0, 190});

    // The strip is built inactive, so the rows stay hidden until the section is activated.
    GameObject& section = scene.createObject("SkinSection", &panel, false);
    auto& strip = section.addComponent<UiRect>();
    // On a 1920-high panel the strip runs from about 1267 to 1901, some 634 units, which leaves
    // roughly 87 above and below a 460-high row.
    strip.anchorMin = {0.0f, 0.66f};
    strip.anchorMax = {1.0f, 0.99f};
    strip.sizeDelta = {0.0f, 0.0f};
    section.addComponent<UiImage>("", stripColor);
    auto& scroll = section.addComponent<engine::UiScrollView>();
    scroll.vertical = false;
    GameObject& list = scene.createObject("RowList", &section);
    auto& listRect = list.addComponent<UiRect>();
    // The list is pinned to the strip's left edge at full height and starts with no width. With
    // its pivot on the left, the width it gains extends to the right and the first row stays at
    // the start.
    listRect.anchorMin = {0.0f, 0.0f};
    listRect.anchorMax = {0.0f, 1.0f};
    listRect.pivot = {0.0f, 0.5f};
    listRect.sizeDelta = {0.0f, 0.0f};
    list.addComponent<engine::UiListLayout>(engine::ListAxis::Horizontal, 40.0f, 20.0f);
    scroll.setContent(&list);
    store.skinSection = &section;
    store.rowList = &list;
    store.scrollView = &scroll;

    GameObject& confirmation = node(scene, "ValidationPanel", panel, {0.5f, 0.45f}, {820, 820});
    confirmation.addComponent<UiImage>("", panelColor);
    // Added before its widgets exist; the icon and price are connected as they are created below.
    auto& validation = confirmation.addComponent<ValidationPanel>();
    label(scene, "ConfirmTitle", confirmation, {0.5f, 0.1f}, {760, 100}, Strings::current().text("store.confirmTitle"), 64.0f);
    GameObject& icon = node(scene, "ConfirmIcon", confirmation, {0.5f, 0.42f}, {380, 380});
    validation.icon = &icon.addComponent<UiImage>("");
    validation.icon->raycastTarget = false;
    label(scene, "ConfirmCoin", confirmation, {0.5f, 0.7f}, {90, 90}, "<sprite=0>", 64.0f, {-110, 0});
    validation.priceText = &label(scene, "ConfirmPrice", confirmation, {0.5f, 0.7f}, {260, 90}, "0", 64.0f, {50, 0});
    // On the 820-wide card the two buttons are centred near 230 and 590; at 340 wide they keep a
    // gap of about 21, so wider buttons would soon touch.
    button(scene, confirmButton, confirmation, {0.28f, 0.88f}, {340, 120}, gold, Strings::current().text("store.buy"))
        .addClickAction([&validation] { validation.confirm(); });
    button(scene, cancelButton, confirmation, {0.72f, 0.88f}, {340, 120}, cancelColor, Strings::current().text("store.cancel"))
        .addClickAction([&validation] { validation.cancel(); });
    // Connects the confirmation panel to the store; its buttons call the ValidationPanel directly,
    // not the StoreManager.
    store.validationPanel = &validation;
    return store;
}

}  // namespace game
