// Each pick-up reads from afar by its outline alone: two stacked coins, a fanned wing, a
// horseshoe, an arrow, a round shield with a crescent, a star with "x2". They float at coin
// height, glow a little and carry a trigger volume for the rider.
#include "game/scenes/PowerupTemplates.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "engine/render/Shape.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiListLayout.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/UiText.hpp"
#include "game/powerups/DoubleCoins.hpp"
#include "game/powerups/DoubleScore.hpp"
#include "game/powerups/Fly.hpp"
#include "game/powerups/Magnet.hpp"
#include "game/powerups/Shield.hpp"
#include "game/powerups/SkillCooldownUI.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/powerups/SpeedBoost.hpp"
#include "game/text/Strings.hpp"

#include <array>
#include <cmath>
#include <string>

namespace game {
namespace {

using engine::GameObject;
using engine::ShapeKind;

constexpr glm::vec4 gold{1.0f, 0.8f, 0.2f, 1.0f};
constexpr glm::vec4 goldDark{0.8f, 0.55f, 0.1f, 1.0f};
constexpr glm::vec4 silver{0.85f, 0.88f, 0.92f, 1.0f};
constexpr glm::vec4 magnetRed{0.85f, 0.12f, 0.12f, 1.0f};
constexpr glm::vec4 feather{0.95f, 0.95f, 1.0f, 1.0f};
constexpr glm::vec4 carpetRed{0.7f, 0.1f, 0.25f, 1.0f};
constexpr glm::vec4 speedCyan{0.2f, 0.85f, 1.0f, 1.0f};
constexpr glm::vec4 shieldGreen{0.1f, 0.6f, 0.4f, 1.0f};
constexpr glm::vec4 scoreViolet{0.65f, 0.35f, 0.95f, 1.0f};
constexpr float pickUpGlow = 0.4f;

void piece(GameObject& parent, ShapeKind kind, const glm::vec4& color, const glm::vec3& position, const glm::vec3& size,
           const glm::vec3& turnDegrees = glm::vec3(0.0f)) {
    GameObject& part = parent.engine().scene().createObject("Part", &parent);
    part.transform().setLocalPosition(position);
    part.transform().setLocalEulerAngles(turnDegrees);
    auto& shape = part.addComponent<engine::Shape>(kind, color, size);
    shape.glow = pickUpGlow;
}

// A coin standing up and facing the rider: a cylinder turned onto the z axis.
void standingCoin(GameObject& root, const glm::vec3& at, float radius) {
    piece(root, ShapeKind::Cylinder, gold, at, {radius, 0.1f, radius}, {90, 0, 0});
    piece(root, ShapeKind::Torus, goldDark, at + glm::vec3(0, 0, -0.06f), {radius * 0.8f, 0.12f, radius * 0.8f}, {90, 0, 0});
}

void drawDoubleCoins(GameObject& root) {
    standingCoin(root, {-0.18f, 0.45f, 0.05f}, 0.75f);
    standingCoin(root, {0.18f, 0.6f, -0.05f}, 0.75f);
}

void drawWing(GameObject& root) {
    // A small carpet with a wing of five feathers fanned above it.
    piece(root, ShapeKind::Box, carpetRed, {0, 0.15f, 0}, {0.9f, 0.06f, 0.6f});
    for (int i = 0; i < 5; ++i) {
        const float angle = -50.0f + 25.0f * static_cast<float>(i);
        const float length = 0.9f - 0.1f * std::abs(static_cast<float>(i - 2));
        const float rad = glm::radians(angle);
        piece(root, ShapeKind::Sphere, feather, {std::sin(rad) * length * 0.5f, 0.25f + std::cos(rad) * length * 0.5f, 0},
              {0.18f, length, 0.06f}, {0, 0, -angle});
    }
}

void drawHorseshoe(GameObject& root) {
    // A U of two red arms on a base rounded at both corners, with bare metal at the tips.
    piece(root, ShapeKind::Box, magnetRed, {0, 0.3f, 0}, {0.5f, 0.22f, 0.22f});
    for (float x : {-0.31f, 0.31f}) {
        piece(root, ShapeKind::Cylinder, magnetRed, {x, 0.36f, 0}, {0.34f, 0.22f, 0.34f}, {90, 0, 0});
        piece(root, ShapeKind::Box, magnetRed, {x, 0.7f, 0}, {0.22f, 0.6f, 0.22f});
        piece(root, ShapeKind::Box, silver, {x, 1.08f, 0}, {0.23f, 0.18f, 0.23f});
    }
}

void drawArrow(GameObject& root) {
    // An arrow pointing up the track, tilted towards the rider so its head reads from behind.
    piece(root, ShapeKind::Box, speedCyan, {0, 0.5f, -0.25f}, {0.25f, 0.12f, 0.8f}, {-20, 0, 0});
    piece(root, ShapeKind::Cone, speedCyan, {0, 0.65f, 0.3f}, {0.7f, 0.6f, 0.25f}, {70, 0, 0});
    for (float x : {-0.3f, 0.3f}) piece(root, ShapeKind::Box, silver, {x, 0.45f, -0.55f}, {0.08f, 0.08f, 0.45f});
}

void drawShield(GameObject& root) {
    piece(root, ShapeKind::Cylinder, shieldGreen, {0, 0.6f, 0}, {0.95f, 0.12f, 0.95f}, {90, 0, 0});
    piece(root, ShapeKind::Torus, gold, {0, 0.6f, -0.07f}, {0.95f, 0.12f, 0.95f}, {90, 0, 0});
    // A crescent on the boss: a gold disc with a green one cut into it.
    piece(root, ShapeKind::Cylinder, gold, {0, 0.6f, -0.1f}, {0.42f, 0.05f, 0.42f}, {90, 0, 0});
    piece(root, ShapeKind::Cylinder, shieldGreen, {0.1f, 0.64f, -0.12f}, {0.34f, 0.05f, 0.34f}, {90, 0, 0});
}

void drawStar(GameObject& root) {
    // Five points round a centre, facing the rider, and an "x2" of bars in front.
    const glm::vec3 centre{0, 0.7f, 0};
    piece(root, ShapeKind::Cylinder, scoreViolet, centre, {0.45f, 0.12f, 0.45f}, {90, 0, 0});
    for (int i = 0; i < 5; ++i) {
        const float angle = 72.0f * static_cast<float>(i);
        const float rad = glm::radians(angle);
        piece(root, ShapeKind::Cone, scoreViolet, centre + glm::vec3(std::sin(rad), std::cos(rad), 0) * 0.38f,
              {0.3f, 0.4f, 0.12f}, {0, 0, -angle});
    }
    const glm::vec3 text = centre + glm::vec3(0, 0, -0.1f);
    piece(root, ShapeKind::Box, feather, text + glm::vec3(-0.12f, 0, 0), {0.05f, 0.22f, 0.03f}, {0, 0, 40});
    piece(root, ShapeKind::Box, feather, text + glm::vec3(-0.12f, 0, 0), {0.05f, 0.22f, 0.03f}, {0, 0, -40});
    piece(root, ShapeKind::Box, feather, text + glm::vec3(0.1f, 0.08f, 0), {0.12f, 0.04f, 0.03f});
    piece(root, ShapeKind::Box, feather, text + glm::vec3(0.14f, 0.04f, 0), {0.04f, 0.08f, 0.03f});
    piece(root, ShapeKind::Box, feather, text + glm::vec3(0.1f, -0.02f, 0), {0.1f, 0.04f, 0.03f}, {0, 0, 30});
    piece(root, ShapeKind::Box, feather, text + glm::vec3(0.1f, -0.08f, 0), {0.12f, 0.04f, 0.03f});
}

template <class PickUp>
void addPickUp(engine::TemplateLibrary& templates, const std::string& name, void (*draw)(GameObject&)) {
    templates.add(name, name, [draw](GameObject& root) {
        root.addComponent<engine::TriggerVolume>(glm::vec3(0, 0.6f, 0), glm::vec3(1.0f, 1.2f, 1.0f));
        root.addComponent<PickUp>();
        draw(root);
    });
}

}  // namespace

void PowerupTemplates::registerAll(engine::TemplateLibrary& templates) {
    addPickUp<DoubleCoins>(templates, "PickupDoubleCoins", drawDoubleCoins);
    addPickUp<Fly>(templates, "PickupFly", drawWing);
    addPickUp<Magnet>(templates, "PickupMagnet", drawHorseshoe);
    addPickUp<SpeedBoost>(templates, "PickupSpeedBoost", drawArrow);
    addPickUp<Shield>(templates, "PickupShield", drawShield);
    addPickUp<DoubleScore>(templates, "PickupDoubleScore", drawStar);
    // A dark disc, the time left as a gold ring that drains, the power-up's sprite whole inside
    // it, and "x2" on the doubling ones.
    templates.add(cooldownIconName, "UI", [](GameObject& root) {
        root.addComponent<engine::UiRect>().place({0, 0}, {80, 80});
        root.addComponent<engine::UiImage>("hint-disc", glm::vec4(0.05f, 0.06f, 0.16f, 0.75f)).raycastTarget = false;
        auto& cooldown = root.addComponent<SkillCooldownUI>();
        GameObject& ring = root.scene().createObject("TimeLeft", &root);
        ring.addComponent<engine::UiRect>().stretch();
        cooldown.ring = &ring.addComponent<engine::UiImage>("ring", glm::vec4(1.0f, 0.8f, 0.25f, 1.0f));
        cooldown.ring->fillMethod = engine::FillMethod::Radial360;
        cooldown.ring->raycastTarget = false;
        GameObject& icon = root.scene().createObject("Icon", &root);
        icon.addComponent<engine::UiRect>().stretch({15, 15}, {15, 15});
        cooldown.icon = &icon.addComponent<engine::UiImage>();
        cooldown.icon->raycastTarget = false;
        GameObject& mark = root.scene().createObject("Times2", &root, false);
        mark.addComponent<engine::UiRect>().place({1, 1}, {46, 32}, {-14, -8});
        mark.addComponent<engine::UiImage>("", glm::vec4(0.75f, 0.12f, 0.16f, 1.0f)).raycastTarget = false;
        GameObject& label = root.scene().createObject("Times2Label", &mark);
        label.addComponent<engine::UiRect>().stretch();
        label.addComponent<engine::UiText>(Strings::current().text("powerup.double"), 24.0f).color = glm::vec4(1.0f);
        cooldown.doubleMark = &mark;
    });
}

std::vector<ObjectPoolItem> PowerupTemplates::poolItems() {
    std::vector<ObjectPoolItem> items;
    for (const char* name : {"PickupDoubleCoins", "PickupFly", "PickupMagnet", "PickupSpeedBoost", "PickupShield",
                             "PickupDoubleScore"})
        items.push_back({4, name, true});
    return items;
}

GameObject& PowerupTemplates::buildCooldownPanel(engine::Engine& engine, SkillManager& skills) {
    GameObject& canvas = engine.scene().createObject("SkillCooldownCanvas");
    canvas.addComponent<engine::Canvas>(1280.0f, 720.0f, 0.5f, 5);
    GameObject& panel = engine.scene().createObject("SkillCooldownPanel", &canvas, false);
    // Six icons and their gaps fit the width, also on the tallest phones, where the canvas scales most.
    panel.addComponent<engine::UiRect>().place({0, 1}, {540, 96}, {290, -80});
    panel.addComponent<engine::UiListLayout>(engine::ListAxis::Horizontal, 8.0f, 8.0f).fitContent = false;
    skills.skillcooldownPanel = &panel;
    skills.skillCooldownUITemplate = cooldownIconName;
    return panel;
}

}  // namespace game
