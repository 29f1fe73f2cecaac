// Items glow: they must read against the night skin as well as the day.
#include "game/scenes/ItemTemplates.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/TemplateLibrary.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "game/items/Coin.hpp"
#include "game/scenes/ShapeKit.hpp"

namespace game {

using engine::GameObject;
using engine::ShapeKind;
using K = ShapeKit;

void ItemTemplates::registerAll(engine::TemplateLibrary& templates) {
    templates.add("Coin", "Coin", [](GameObject& root) {
        Coin& coin = root.addComponent<Coin>();
        const Palette& p = Palette::of(WorldSkin::Day);
        GameObject& single = K::group(root, "CoinLook");
        K::shape(single, "Disc", ShapeKind::Cylinder, p.gold, {0, 0, 0}, {0.55f, 0.08f, 0.55f}, {90, 0, 0}, 0.7f);
        K::shape(single, "Rim", ShapeKind::Torus, p.lantern, {0, 0, 0}, {0.58f, 0.1f, 0.58f}, {90, 0, 0}, 0.5f);
        GameObject& twice = root.scene().createObject("DoubleCoinLook", &root, false);
        for (float x : {-0.18f, 0.18f})
            K::shape(twice, "Disc", ShapeKind::Cylinder, p.lanternGlow, {x, 0, 0}, {0.5f, 0.08f, 0.5f}, {90, 0, 0}, 0.9f);
        coin.coinLook = &single;
        coin.doubleCoinLook = &twice;
        K::volume(root, {0, 0, 0}, {0.7f, 0.7f, 0.7f});
    });
    templates.add("Fanous", "Fanous", [](GameObject& root) {
        K::lantern(root, Palette::of(WorldSkin::Night), {0, 0.2f, 0}, 1.6f);
        K::shape(root, "Halo", ShapeKind::Sphere, {1.0f, 0.75f, 0.35f, 0.35f}, {0, 0.2f, 0}, {1.1f, 1.1f, 1.1f}, {}, 1.0f);
        K::volume(root, {0, 0.2f, 0}, {0.9f, 1.2f, 0.9f});
    });
    templates.add("EventCollectable", "EventCollectable", [](GameObject& root) {
        K::crescent(root, Palette::of(WorldSkin::Night), {0, 0.3f, 0}, 1.1f);
        K::volume(root, {0, 0.3f, 0}, {1.0f, 1.0f, 0.8f});
    });
}

}  // namespace game
