// Items glow so they read against the night skin as well as the day; every item is a trigger
// volume on its root, tagged with its pool's tag. Notes are quavers on a disc of their own
// colour, the golden note larger and ringed.
#include "game/scenes/ItemTemplates.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/TemplateLibrary.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "game/items/Coin.hpp"
#include "game/items/EventCollectable.hpp"
#include "game/items/Fanous.hpp"
#include "game/items/Note.hpp"
#include "game/scenes/ShapeKit.hpp"

#include <array>

namespace game {
namespace {

using engine::GameObject;
using engine::ShapeKind;
using K = ShapeKit;

// A coin face turned to the rider, in a holder the split animation moves.
void coinVisual(GameObject& holder, const std::string& name, const Palette& p, float x, bool shown) {
    // Called with shown true for "Coin" and false for "SecondCoin", so a fresh coin shows one
    // face.
    GameObject& visual = holder.scene().createObject(name, &holder, shown);
    visual.transform().setLocalPosition({x, 0, 0});
    // The sideways offset stays on the parent, so turning this group spins the coin about its own
    // centre.
    GameObject& mesh = K::group(visual, "Spin");
    // A cylinder stands on its flat end; 90 degrees about x tips it so the face looks down the
    // track, and the y scale of 0.08 becomes the thickness.
    K::shape(mesh, "Disc", ShapeKind::Cylinder, p.gold, {0, 0, 0}, {0.55f, 0.08f, 0.55f}, {90, 0, 0}, 0.7f);
    K::shape(mesh, "Rim", ShapeKind::Torus, p.lantern, {0, 0, 0}, {0.58f, 0.1f, 0.58f}, {90, 0, 0}, 0.5f);
    // Shifted 0.05 toward the rider, who looks along +z; centred on z 0 like the disc, this
    // thinner piece would be buried inside it.
    K::shape(mesh, "Crescent", ShapeKind::Cylinder, p.lanternGlow, {0, 0, -0.05f}, {0.25f, 0.02f, 0.25f}, {90, 0, 0}, 1.0f);
}

struct NoteLook {
    NoteID id;
    glm::vec4 color;
};

// Both registerAll and noteTemplateNames read this table, so template and pool names cannot drift
// apart. Change the array's size together with its rows: a size too large adds zeroed entries, and
// those would be registered too.
constexpr std::array<NoteLook, 5> noteLooks{{
    {NoteID::GoldenNote, {1.0f, 0.82f, 0.3f, 1}},
    {NoteID::Note1, {0.35f, 0.8f, 0.95f, 1}},
    {NoteID::Note2, {0.55f, 0.95f, 0.5f, 1}},
    {NoteID::Note3, {0.95f, 0.5f, 0.75f, 1}},
    {NoteID::Note4, {0.75f, 0.6f, 1.0f, 1}},
}};

// Offsets in x and y are multiplied by s along with the sizes, so the golden note grows without
// its parts coming apart: its head moves from x -0.12 to -0.162 as it widens from 0.3 to 0.405.
void noteShape(GameObject& root, const NoteLook& look) {
    const bool golden = look.id == NoteID::GoldenNote;
    const float s = golden ? 1.35f : 1.0f;
    GameObject& g = K::group(root, "Note", {0, 0.35f, 0});
    K::shape(g, "Halo", ShapeKind::Cylinder, {look.color.r, look.color.g, look.color.b, 0.35f}, {0, 0.1f * s, 0.05f},
             glm::vec3(0.95f, 0.03f, 0.95f) * s, {90, 0, 0}, 0.8f);
    K::shape(g, "Head", ShapeKind::Sphere, look.color, {-0.12f * s, -0.15f * s, 0}, glm::vec3(0.3f, 0.22f, 0.2f) * s, {0, 0, 20}, 1.0f);
    K::shape(g, "Stem", ShapeKind::Cylinder, look.color, {0.02f * s, 0.15f * s, 0}, glm::vec3(0.05f, 0.6f, 0.05f) * s, {}, 1.0f);
    K::shape(g, "Flag", ShapeKind::Box, look.color, {0.12f * s, 0.4f * s, 0}, glm::vec3(0.22f, 0.08f, 0.04f) * s, {0, 0, -30}, 1.0f);
    // Shares the halo's height and is wider, 1.485 against 1.2825 at the golden scale, so it
    // frames the disc.
    if (golden) K::shape(g, "Ring", ShapeKind::Torus, {1.0f, 0.95f, 0.7f, 1}, {0, 0.1f * s, 0}, glm::vec3(1.1f, 0.08f, 1.1f) * s, {90, 0, 0}, 1.0f);
}

}  // namespace

// Name and tag are the same string for each item, and buildPool asks for these strings, so
// renaming one here means renaming it there.
void ItemTemplates::registerAll(engine::TemplateLibrary& templates) {
    templates.add("Coin", "Coin", [](GameObject& root) {
        Coin& coin = root.addComponent<Coin>();
        const Palette& p = Palette::of(WorldSkin::Day);
        GameObject& holder = K::group(root, "DoubleCoin");
        coinVisual(holder, "Coin", p, 0.0f, true);
        coinVisual(holder, "SecondCoin", p, 0.45f, false);
        coin.doubleCoin = &holder;
        coin.animator = &root.addComponent<engine::Animator>(Coin::splitController());
        // The volume belongs to the root, not the holder, so the split animation does not move it.
        K::volume(root, {0, 0, 0}, {0.7f, 0.7f, 0.7f});
    });
    templates.add("Fanous", "Fanous", [](GameObject& root) {
        root.addComponent<Fanous>();
        K::lantern(root, Palette::of(WorldSkin::Night), {0, 0.2f, 0}, 1.6f);
        K::shape(root, "Glow", ShapeKind::Sphere, {1.0f, 0.75f, 0.35f, 0.35f}, {0, 0.2f, 0}, {1.1f, 1.1f, 1.1f}, {}, 1.0f);
        K::volume(root, {0, 0.2f, 0}, {0.9f, 1.2f, 0.9f});
    });
    templates.add("EventCollectable", "EventCollectable", [](GameObject& root) {
        root.addComponent<EventCollectable>();
        K::crescent(root, Palette::of(WorldSkin::Night), {0, 0.3f, 0}, 1.1f);
        K::shape(root, "Glow", ShapeKind::Sphere, {0.8f, 0.85f, 1.0f, 0.3f}, {0, 0.3f, 0}, {1.0f, 1.0f, 0.4f}, {}, 1.0f);
        K::volume(root, {0, 0.3f, 0}, {1.0f, 1.0f, 0.8f});
    });
    for (const NoteLook& look : noteLooks) {
        const std::string name(noteName(look.id));
        // The look is captured by value, so each builder carries its own id and colour once the
        // loop has moved on.
        templates.add(name, name, [look](GameObject& root) {
            root.addComponent<Note>(look.id);
            noteShape(root, look);
            // One size for all notes: the golden one looks 1.35 times larger but is no easier to
            // catch.
            K::volume(root, {0, 0.35f, 0}, {0.9f, 1.1f, 0.8f});
        });
    }
}

std::vector<std::string> ItemTemplates::noteTemplateNames() {
    std::vector<std::string> names;
    for (const NoteLook& look : noteLooks) names.emplace_back(noteName(look.id));
    return names;
}

}  // namespace game
