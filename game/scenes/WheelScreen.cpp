// The window draws a turned widget as its upright box on the screen, except round images, which
// it turns: the wheel is a round rim with one round sector per segment, turning with the disc,
// and over them what reads best upright: the prizes' amounts riding the circle, pegs between
// them, and a pointer whose needle swings on a hinge. Segment i is centred i segments clockwise from the
// top and the wheel turns counter-clockwise, so when it has turned i segments (the stop, plus a frame's creep) it
// sits under the pointer. The trigger areas of pegs and pointer live in world space, which the
// layout does not use: the wheel's objects are lifted far above the track there so that the
// pegs only ever meet the pointer.
#include "game/scenes/WheelScreen.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/fx/ParticleSystem.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "engine/sound/AudioSource.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/UiText.hpp"
#include "game/scenes/MenuKit.hpp"
#include "game/text/LocalizedText.hpp"
#include "game/shell/menus/ShineRotation.hpp"
#include "game/text/Strings.hpp"
#include "game/shell/sound/AudioManager.hpp"
#include "game/store/KeepUpright.hpp"
#include "game/store/Point.hpp"
#include "game/store/Pointer.hpp"
#include "game/store/Prize.hpp"
#include "game/store/WheelManager.hpp"

#include <glm/gtc/constants.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::GameObject;
using engine::UiImage;
using engine::UiRect;
using engine::UiText;
using menukit::gold;
using menukit::label;
using menukit::node;

const glm::vec4 backdrop{0.03f, 0.04f, 0.12f, 0.94f};
const glm::vec4 rimColor{0.32f, 0.12f, 0.36f, 1.0f};
const glm::vec4 hubColor{0.96f, 0.76f, 0.26f, 1.0f};
const glm::vec4 pegColor{1.0f, 0.95f, 0.80f, 1.0f};
const glm::vec4 shineColor{1.0f, 0.86f, 0.40f, 0.35f};
// Segments alternate, and the amounts stay a little dim until one is won and turns white.
const glm::vec4 segmentColors[2] = {{0.78f, 0.20f, 0.30f, 1.0f}, {0.13f, 0.36f, 0.62f, 1.0f}};
const glm::vec4 dimmed{0.92f, 0.88f, 0.80f, 0.9f};
const glm::vec4 wonColor{0.98f, 0.70f, 0.20f, 1.0f};

// A point at this angle (degrees clockwise from the top) and radius: its offset on the
// canvas (y down) and its place in the world (y up).
glm::vec2 onCanvas(float degrees, float radius) {
    const float a = glm::radians(degrees);
    return {radius * std::sin(a), -radius * std::cos(a)};
}
glm::vec3 inWorld(glm::vec2 canvas) { return {canvas.x, -canvas.y, 0.0f}; }

// A sector of the disc, centred `index` segments clockwise from the top.
UiImage& sector(engine::Scene& scene, const std::string& name, GameObject& wheel, int index, float prizeSize,
                glm::vec4 color, bool active = true) {
    GameObject& object = menukit::filling(scene, name.c_str(), wheel, {0, 0}, {0, 0}, active);
    auto& image = object.addComponent<UiImage>("", color);
    image.raycastTarget = false;
    image.round = true;
    image.fillMethod = engine::FillMethod::Radial360;
    image.setFillAmount(1.0f / (360.0f / prizeSize));
    image.fillStartDegrees = prizeSize * (static_cast<float>(index) - 0.5f);
    return image;
}

// The prize's amount over its sector; `won` is the sector's lit copy.
Prize& segment(engine::Scene& scene, GameObject& wheel, int index, GameObject& won) {
    const float prizeSize = static_cast<float>(360 / WheelScreen::segments);
    const glm::vec2 at = onCanvas(prizeSize * static_cast<float>(index), WheelScreen::prizeRadius);
    GameObject& tile = node(scene, "Prize" + std::to_string(index), wheel, {0.5f, 0.5f}, {190, 190}, at);
    tile.transform().setLocalPosition(inWorld(at));
    tile.addComponent<KeepUpright>();
    auto& prize = tile.addComponent<Prize>();
    prize.selected = &won;
    GameObject& icon = node(scene, "Icon", tile, {0.5f, 0.34f}, {86, 86});
    prize.icon = &icon.addComponent<UiImage>(prize.coinSprite, dimmed);
    prize.icon->raycastTarget = false;
    prize.text = &label(scene, "Amount", tile, {0.5f, 0.76f}, {190, 70}, "", 50.0f);
    prize.text->color = dimmed;
    return prize;
}

void peg(engine::Scene& scene, GameObject& wheel, int index, float prizeSize) {
    // Between segment index and the next one.
    const glm::vec2 at = onCanvas(prizeSize * (static_cast<float>(index) + 0.5f), WheelScreen::pegRadius);
    GameObject& object = node(scene, "Peg" + std::to_string(index), wheel, {0.5f, 0.5f}, {30, 30}, at);
    object.transform().setLocalPosition(inWorld(at));
    object.addComponent<UiImage>("", pegColor).raycastTarget = false;
    auto& point = object.addComponent<Point>();
    point.area = &object.addComponent<engine::TriggerVolume>(glm::vec3(0.0f), glm::vec3(30.0f));
}

engine::ParticleEmitter winBurst() {
    engine::ParticleEmitter e;
    e.duration = 1.2f;
    e.looping = false;
    e.playOnEnable = false;
    e.ratePerSecond = 0.0f;
    e.bursts = {{0.0f, 60}, {0.3f, 40}};
    e.lifetimeMin = 0.8f;
    e.lifetimeMax = 1.4f;
    e.speedMin = 2.0f;
    e.speedMax = 4.5f;
    e.sizeMin = 0.08f;
    e.sizeMax = 0.18f;
    e.startColor = gold;
    e.coneAngleDegrees = 180.0f;
    e.gravity = 2.0f;
    e.endSizeFactor = 0.3f;
    e.space = engine::ParticleSpace::World;
    return e;
}

}  // namespace

void WheelScreen::build(engine::Engine& engine, GameObject& panel, WheelManager& wheel, std::function<void()> closeAction) {
    engine::Scene& scene = engine.scene();
    const float prizeSize = static_cast<float>(360 / segments);

    GameObject& back = scene.createObject("WheelBackdrop", &panel);
    back.addComponent<UiRect>().stretch();
    back.addComponent<UiImage>("", backdrop);
    wheel.wheelPanel = &panel;
    wheel.effectPlayer = &panel.addComponent<engine::AudioSource>();
    wheel.spinningLoop = AudioManager::clip("spinningLoop");
    wheel.victory = AudioManager::clip("victory");
    label(scene, "WheelTitle", panel, {0.5f, 0.12f}, {900, 120}, Strings::current().text("wheel.title"), 84.0f);

    GameObject& area = node(scene, "WheelArea", panel, {0.5f, 0.46f}, {880, 880});
    area.transform().setLocalPosition({0.0f, physicsHeight, 0.0f});
    GameObject& shine = node(scene, "WheelShine", area, {0.5f, 0.5f}, {1040, 1040}, {0, 0}, false);
    shine.addComponent<UiImage>("", shineColor).raycastTarget = false;
    shine.addComponent<ShineRotation>().rotationVector = {0.0f, 0.0f, 40.0f};
    wheel.shine = &shine;
    auto& rim = node(scene, "Rim", area, {0.5f, 0.5f}, {880, 880}).addComponent<UiImage>("", rimColor);
    rim.raycastTarget = false;
    rim.round = true;
    shine.getComponent<UiImage>()->round = true;

    GameObject& disc = node(scene, "Wheel", area, {0.5f, 0.5f}, {840, 840});
    wheel.wheel = &disc;
    // Every sector before the amounts, so no neighbour covers an amount's edge; the won segment
    // lights up as a whole.
    std::vector<GameObject*> lit;
    for (int i = 0; i < segments; ++i) {
        sector(scene, "Segment" + std::to_string(i), disc, i, prizeSize, segmentColors[i % 2]);
        lit.push_back(&sector(scene, "Selected" + std::to_string(i), disc, i, prizeSize, wonColor, false).gameObject());
    }
    for (int i = 0; i < segments; ++i) wheel.prizes.push_back(&segment(scene, disc, i, *lit[static_cast<std::size_t>(i)]));
    for (int i = 0; i < segments; ++i) peg(scene, disc, i, prizeSize);
    auto& hub = node(scene, "Hub", area, {0.5f, 0.5f}, {120, 120}).addComponent<UiImage>("", hubColor);
    hub.raycastTarget = false;
    hub.round = true;

    // The pointer turns about its hinge; at rest (-45 degrees, undone by the needle) it points
    // straight down at the segment under it.
    const glm::vec2 hinge = onCanvas(0.0f, pegRadius + 40.0f);
    GameObject& pointerObject = node(scene, "Pointer", area, {0.5f, 0.5f}, {10, 10}, hinge);
    pointerObject.transform().setLocalPosition(inWorld(hinge));
    pointerObject.transform().setLocalEulerAngles({0.0f, 0.0f, -45.0f});
    auto& pointer = pointerObject.addComponent<Pointer>();
    pointerObject.addComponent<engine::TriggerVolume>(glm::vec3(0.0f, -40.0f, 0.0f), glm::vec3(90.0f, 80.0f, 30.0f), true);
    GameObject& needle = node(scene, "Needle", pointerObject, {0.5f, 0.5f}, {10, 10});
    needle.transform().setLocalEulerAngles({0.0f, 0.0f, 45.0f});
    GameObject& tip = node(scene, "Tip", needle, {0.5f, 0.5f}, {44, 84}, {0, 30});
    tip.addComponent<UiImage>("", gold).raycastTarget = false;
    tip.addComponent<KeepUpright>();
    wheel.pointer = &pointer;

    GameObject& burst = scene.createObject("WheelWinEffect", &panel);
    burst.transform().setLocalPosition({0.0f, 3.0f, 0.0f});
    wheel.winEffect = &burst.addComponent<engine::ParticleSystem>(winBurst());

    GameObject& spinObject = node(scene, spinButton, panel, {0.5f, 0.8f}, {520, 150});
    spinObject.addComponent<UiImage>("", gold);
    wheel.spinButton = &spinObject.addComponent<engine::UiButton>();
    wheel.spinButton->addClickAction([&wheel] { wheel.spin(); });
    // Dark words on the gold face read at any size.
    wheel.spinLabel = &label(scene, "SpinLabel", spinObject, {0.5f, 0.5f}, {500, 140}, Strings::current().text("wheel.spin"), 72.0f);
    wheel.spinLabel->color = menukit::ink;
    wheel.earnLabel = &label(scene, "EarnLabel", spinObject, {0.5f, 0.5f}, {500, 140}, Strings::current().text("wheel.earn"), 72.0f);
    wheel.earnLabel->color = menukit::ink;
    wheel.earnLabel->gameObject().setActive(false);

    // Between the wheel and the button, once the prize is won.
    wheel.winText = &label(scene, "WheelWinText", panel, {0.5f, 0.72f}, {960, 110}, "", 64.0f);
    wheel.winText->color = gold;
    LocalizedText::attach(*wheel.winText, [&wheel] { return wheel.winMessage(); });
    wheel.winText->gameObject().setActive(false);

    GameObject& closeObject = node(scene, closeButton, panel, {0.5f, 0.91f}, {380, 140});
    closeObject.addComponent<UiImage>("", glm::vec4(0.45f, 0.47f, 0.58f, 1.0f));
    auto& close = closeObject.addComponent<engine::UiButton>();
    if (closeAction) close.addClickAction(std::move(closeAction));
    else close.addClickAction([&wheel] { wheel.exit(); });
    label(scene, "CloseWheelLabel", closeObject, {0.5f, 0.5f}, {360, 130}, Strings::current().text("common.close"), 56.0f);
    wheel.closeButton = &close;
}

}  // namespace game
