// Laid out for a 1080 x 1920 portrait phone and scaled with the screen's height, so a landscape
// window shows the same column in its middle rather than squeezing it into a shorter canvas
// where the ring, hearts and buttons overlap. Images are plain coloured shapes, the hearts the
// sprite sheet's white heart tinted, and icons the inline sprites of texts (0 coin, 1 lantern,
// 3 crescent), so the screen needs no image assets.
#include "game/scenes/GameOverScreen.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiGroup.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/UiText.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/shell/gameover/GameOverCanvasManager.hpp"
#include "game/shell/menus/Heart.hpp"
#include "game/text/Strings.hpp"
#include "game/text/LocalizedText.hpp"

#include <glm/vec4.hpp>

#include <string>

namespace game {
namespace {

using engine::GameObject;
using engine::UiImage;
using engine::UiRect;
using engine::UiText;

const glm::vec4 backdrop{0.03f, 0.04f, 0.12f, 0.78f};
const glm::vec4 panelColor{0.10f, 0.12f, 0.30f, 0.95f};
const glm::vec4 gold{0.96f, 0.76f, 0.26f, 1.0f};
// Faint copy of the ring sprite under the gold one; it shows where the countdown has already run
// out.
const glm::vec4 ringBack{1.0f, 1.0f, 1.0f, 0.18f};
const glm::vec4 videoGreen{0.10f, 0.44f, 0.26f, 1.0f};
// Gold buttons carry dark text; the lantern button turns slate while a revive costs more
// lanterns than the player holds.
const glm::vec4 buttonText{0.08f, 0.07f, 0.16f, 1.0f};
const glm::vec4 slate{0.62f, 0.62f, 0.68f, 1.0f};
const glm::vec4 heartRed{0.86f, 0.20f, 0.28f, 1.0f};
const glm::vec4 heartEmpty{0.30f, 0.30f, 0.40f, 1.0f};
const glm::vec4 textColor{1.0f, 0.97f, 0.90f, 1.0f};

// The anchor is a fraction of the parent with y growing downwards: the title at 0.2 is above the
// decline button at 0.885. The offset is added in canvas units.
GameObject& node(engine::Scene& scene, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 size,
                 bool active = true, glm::vec2 offset = {0.0f, 0.0f}) {
    GameObject& object = scene.createObject(name, &parent, active);
    object.addComponent<UiRect>().place(anchor, size, offset);
    return object;
}

// For children that take the parent's whole area; resizing the parent resizes them too.
GameObject& filling(engine::Scene& scene, const char* name, GameObject& parent, bool active = true) {
    GameObject& object = scene.createObject(name, &parent, active);
    object.addComponent<UiRect>().stretch();
    return object;
}

UiText& label(engine::Scene& scene, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 size,
              std::string_view text, float fontSize, glm::vec2 offset = {0.0f, 0.0f}) {
    auto& t = node(scene, name, parent, anchor, size, true, offset).addComponent<UiText>(text, fontSize);
    // A default: callers that need dark text on gold change it through the returned reference.
    t.color = textColor;
    LocalizedText::attach(t, text);
    return t;
}

// A button whose greying is left to the screen: a revive button switched off for one offer
// keeps its colours, one greyed out by the screen fades to its greyed opacity.
engine::UiButton& button(GameObject& object, glm::vec4 color) {
    object.addComponent<UiImage>("", color);
    auto& b = object.addComponent<engine::UiButton>();
    b.disabledTint = glm::vec4(1.0f);
    return b;
}

// Two hearts of the same shape lie on top of each other. The grey one belongs to the heart itself
// and the red one is a child, so hiding the child leaves an empty heart.
Heart& heart(engine::Scene& scene, GameObject& parent, float x) {
    GameObject& object = scene.createObject("Heart", &parent);
    object.addComponent<UiRect>().place({0.5f, 0.5f}, {90, 90}, {x, 0});
    object.addComponent<UiImage>("heart", heartEmpty);
    auto& h = object.addComponent<Heart>();
    GameObject& fill = filling(scene, "Fill", object);
    fill.addComponent<UiImage>("heart", heartRed);
    h.fill = &fill;
    return h;
}

}  // namespace

GameOverCanvasManager& GameOverScreen::build(engine::Scene& scene) {
    GameObject& root = scene.createObject(rootName, nullptr, false);
    root.addComponent<engine::Canvas>(1080.0f, 1920.0f, 1.0f, sortOrder);
    auto& screen = root.addComponent<GameOverCanvasManager>();
    screen.canvasGroup = &root.addComponent<engine::UiGroup>(0.0f);
    screen.initialTime = offerSeconds;
    screen.bestBeforeRun = MyUtilities::getBestScore();
    // Covers the game and the menus, and keeps their buttons from being pressed through it.
    filling(scene, "Backdrop", root).addComponent<UiImage>("", backdrop);

    GameObject& offer = filling(scene, "ContinuePanel", root);
    screen.ContinuePanel = &offer;
    label(scene, "ContinueTitle", offer, {0.5f, 0.2f}, {900, 120}, Strings::current().text("gameover.continue"), 88.0f);
    GameObject& ring = node(scene, "CountdownRing", offer, {0.5f, 0.38f}, {380, 380});
    ring.addComponent<UiImage>("ring", ringBack);
    auto& fill = filling(scene, "CountdownFill", ring).addComponent<UiImage>("ring", gold);
    fill.fillMethod = engine::FillMethod::Radial360;
    fill.raycastTarget = false;
    screen.continueCooldownFill = &fill;
    GameObject& hearts = node(scene, "Hearts", offer, {0.5f, 0.54f}, {400, 100});
    for (float x : {-120.0f, 0.0f, 120.0f}) screen.hearts.push_back(&heart(scene, hearts, x));

    GameObject& lanternPanel = node(scene, "ReviveCoinsPanel", offer, {0.5f, 0.66f}, {640, 160});
    screen.reviveCoinsPanel = &lanternPanel;
    GameObject& lanternButton = filling(scene, reviveForFanousButton, lanternPanel);
    button(lanternButton, gold).addClickAction([&screen] { screen.reviveForCoins(); });
    screen.reviveCoinsImage = lanternButton.getComponent<UiImage>();
    screen.reviveCoinsColor = gold;
    screen.reviveCoinsShortColor = slate;
    label(scene, "FanousIcon", lanternButton, {0.3f, 0.5f}, {120, 120}, "<sprite=1>", 80.0f);
    screen.revivePriceText = &label(scene, "RevivePrice", lanternButton, {0.6f, 0.5f}, {300, 120}, "0", 72.0f);
    screen.revivePriceText->color = buttonText;

    GameObject& videoPanel = node(scene, "ReviveAdsPanel", offer, {0.5f, 0.78f}, {640, 160});
    screen.reviveAdsPanel = &videoPanel;
    GameObject& videoButton = filling(scene, reviveForAdButton, videoPanel);
    button(videoButton, videoGreen).addClickAction([&screen] { screen.reviveForAd(); });
    label(scene, "ReviveForAdLabel", videoButton, {0.5f, 0.5f}, {600, 120}, Strings::current().text("gameover.watchVideo"), 56.0f);

    GameObject& decline = node(scene, declineButton, offer, {0.5f, 0.885f}, {520, 120});
    button(decline, panelColor).addClickAction([&screen] { screen.declineOffer(); });
    label(scene, "DeclineLabel", decline, {0.5f, 0.5f}, {500, 110}, Strings::current().text("gameover.noThanks"), 52.0f);

    GameObject& shortage = node(scene, "FanousShortagePanel", root, {0.5f, 0.5f}, {860, 640}, false);
    screen.fanousShortagePanel = &shortage;
    shortage.addComponent<UiImage>("", panelColor);
    label(scene, "ShortageTitle", shortage, {0.5f, 0.2f}, {800, 110}, Strings::current().text("gameover.notEnoughFanous"), 70.0f);
    label(scene, "ShortageText", shortage, {0.5f, 0.45f}, {780, 160}, Strings::current().text("gameover.collectFanous"), 44.0f);
    GameObject& close = node(scene, closeShortageButton, shortage, {0.5f, 0.8f}, {360, 130});
    button(close, gold).addClickAction([&screen] { screen.hideFanousShortagePanel(); });
    label(scene, "CloseShortageLabel", close, {0.5f, 0.5f}, {340, 120}, Strings::current().text("common.ok"), 64.0f).color = buttonText;

    GameObject& result = filling(scene, "ResultPanel", root, false);
    screen.resultPanel = &result;
    label(scene, "ResultTitle", result, {0.5f, 0.18f}, {900, 130}, Strings::current().text("gameover.title"), 96.0f);
    GameObject& record = node(scene, "NewRecord", result, {0.5f, 0.245f}, {700, 70}, false);
    auto& recordText = record.addComponent<UiText>(Strings::current().text("gameover.newRecord"), 56.0f);
    recordText.color = gold;
    LocalizedText::attach(recordText, Strings::current().text("gameover.newRecord"));
    screen.newRecordMark = &record;
    label(scene, "ScoreLabel", result, {0.5f, 0.3f}, {600, 80}, Strings::current().text("gameover.score"), 52.0f);
    screen.ScoreText = &label(scene, "ScoreText", result, {0.5f, 0.38f}, {900, 150}, "0", 130.0f);
    screen.bestScoreText = &label(scene, "BestScoreText", result, {0.5f, 0.455f}, {700, 64}, "", 48.0f);
    // Icon and figure of a row keep their spacing on the phone's 1080 width however wide the
    // screen is.
    const glm::vec2 icon{-130.0f, 0.0f}, figure{86.0f, 0.0f};
    label(scene, "CoinsIcon", result, {0.5f, 0.52f}, {150, 150}, "<sprite=0>", 80.0f, icon);
    screen.coinsText = &label(scene, "CoinsText", result, {0.5f, 0.52f}, {360, 120}, "+0", 72.0f, figure);
    label(scene, "FanousIcon", result, {0.5f, 0.61f}, {150, 150}, "<sprite=1>", 80.0f, icon);
    screen.fanousText = &label(scene, "FanousText", result, {0.5f, 0.61f}, {360, 120}, "+0", 72.0f, figure);
    label(scene, "EventCollectableIcon", result, {0.5f, 0.70f}, {150, 150}, "<sprite=3>", 80.0f, icon);
    screen.eventCollectableText = &label(scene, "EventCollectableText", result, {0.5f, 0.70f}, {360, 120}, "+0", 72.0f, figure);
    GameObject& restart = node(scene, restartButton, result, {0.5f, 0.8f}, {560, 160});
    button(restart, gold).addClickAction([&screen] { screen.restart(); });
    label(scene, "RestartLabel", restart, {0.5f, 0.5f}, {540, 140}, Strings::current().text("gameover.playAgain"), 64.0f).color = buttonText;
    return screen;
}

}  // namespace game
