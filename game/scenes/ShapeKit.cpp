// Palettes: the day is sunlit sand and whitewash; the night is indigo with the lanterns lit.
#include "game/scenes/ShapeKit.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "game/run/Skinable.hpp"

namespace game {

// Both palettes are built once, on first use, and live until the program ends, so callers may keep
// the reference. Any skin other than Night gets the day palette.
const Palette& Palette::of(WorldSkin skin) {
    static const Palette day = [] {
        Palette p;
        p.skin = WorldSkin::Day;
        p.sand = {0.93f, 0.78f, 0.52f, 1};
        p.sandDark = {0.82f, 0.63f, 0.38f, 1};
        p.stone = {0.72f, 0.66f, 0.58f, 1};
        p.wood = {0.58f, 0.38f, 0.2f, 1};
        p.woodDark = {0.4f, 0.25f, 0.13f, 1};
        p.cloth = {0.72f, 0.16f, 0.2f, 1};
        p.clothAlt = {0.13f, 0.45f, 0.5f, 1};
        p.leaf = {0.25f, 0.55f, 0.25f, 1};
        p.water = {0.2f, 0.55f, 0.72f, 1};
        p.waterDeep = {0.12f, 0.38f, 0.55f, 1};
        p.wall = {0.96f, 0.9f, 0.8f, 1};
        p.wallDark = {0.85f, 0.75f, 0.6f, 1};
        p.trim = {0.16f, 0.5f, 0.45f, 1};
        p.gold = {0.95f, 0.75f, 0.25f, 1};
        p.lantern = {0.85f, 0.45f, 0.15f, 1};
        p.lanternGlow = {1.0f, 0.85f, 0.45f, 1};
        p.metal = {0.55f, 0.55f, 0.6f, 1};
        p.danger = {0.85f, 0.25f, 0.15f, 1};
        p.night = {0.98f, 0.9f, 0.7f, 1};
        // Lanterns scale part of their body's glow by this: 0.6 + 0.4 * 0.3 gives 0.72 by day,
        // against a full 1.0 by night.
        p.lampGlow = 0.3f;
        return p;
    }();
    static const Palette night = [] {
        Palette p;
        p.skin = WorldSkin::Night;
        p.sand = {0.36f, 0.32f, 0.45f, 1};
        p.sandDark = {0.27f, 0.23f, 0.36f, 1};
        p.stone = {0.33f, 0.32f, 0.42f, 1};
        p.wood = {0.32f, 0.22f, 0.2f, 1};
        p.woodDark = {0.22f, 0.15f, 0.14f, 1};
        p.cloth = {0.5f, 0.12f, 0.25f, 1};
        p.clothAlt = {0.1f, 0.28f, 0.4f, 1};
        p.leaf = {0.12f, 0.28f, 0.25f, 1};
        p.water = {0.1f, 0.18f, 0.38f, 1};
        p.waterDeep = {0.06f, 0.1f, 0.26f, 1};
        p.wall = {0.42f, 0.4f, 0.55f, 1};
        p.wallDark = {0.32f, 0.3f, 0.45f, 1};
        p.trim = {0.2f, 0.35f, 0.5f, 1};
        p.gold = {1.0f, 0.8f, 0.35f, 1};
        p.lantern = {1.0f, 0.6f, 0.2f, 1};
        p.lanternGlow = {1.0f, 0.8f, 0.4f, 1};
        p.metal = {0.4f, 0.42f, 0.5f, 1};
        p.danger = {0.9f, 0.35f, 0.2f, 1};
        p.night = {0.3f, 0.3f, 0.55f, 1};
        p.lampGlow = 1.0f;
        return p;
    }();
    return skin == WorldSkin::Night ? night : day;
}

// Adds a child of the parent that carries one Shape. Position and turn are local to the parent, so
// a part moves with its group. The size goes to the Shape component; no transform scale is set
// here, so the offsets of objects hung below this one must be given in their final size.
engine::GameObject& ShapeKit::shape(engine::GameObject& parent, const std::string& name, engine::ShapeKind kind,
                                    const glm::vec4& color, const glm::vec3& position, const glm::vec3& size,
                                    const glm::vec3& turnDegrees, float glow) {
    engine::GameObject& object = parent.scene().createObject(name, &parent);
    object.transform().setLocalPosition(position);
    if (turnDegrees != glm::vec3(0.0f)) object.transform().setLocalEulerAngles(turnDegrees);
    auto& s = object.addComponent<engine::Shape>(kind, color, size);
    s.glow = glow;
    return object;
}

engine::GameObject& ShapeKit::box(engine::GameObject& parent, const glm::vec4& color, const glm::vec3& position,
                                  const glm::vec3& size, const glm::vec3& turn) {
    return shape(parent, "Box", engine::ShapeKind::Box, color, position, size, turn);
}

// A plain object without a Shape, giving its parts a common origin: they are placed relative to it
// and move together with it.
engine::GameObject& ShapeKit::group(engine::GameObject& parent, const std::string& name, const glm::vec3& position) {
    engine::GameObject& object = parent.scene().createObject(name, &parent);
    object.transform().setLocalPosition(position);
    return object;
}

engine::TriggerVolume& ShapeKit::volume(engine::GameObject& object, const glm::vec3& center, const glm::vec3& size) {
    return object.addComponent<engine::TriggerVolume>(center, size);
}

// The child takes the group's default position, and the offset is carried by the volume's center
// instead. The tag sits on the child rather than on the parent, so one parent can hold several
// volumes with different tags.
engine::GameObject& ShapeKit::volumeChild(engine::GameObject& parent, const std::string& name, const std::string& tag,
                                          const glm::vec3& center, const glm::vec3& size) {
    engine::GameObject& object = group(parent, name);
    object.setTag(tag);
    volume(object, center, size);
    return object;
}

void ShapeKit::lantern(engine::GameObject& parent, const Palette& p, const glm::vec3& position, float s) {
    engine::GameObject& g = group(parent, "Lantern", position);
    shape(g, "Cap", engine::ShapeKind::Cone, p.gold, {0, 0.32f * s, 0}, glm::vec3(0.28f, 0.2f, 0.28f) * s);
    shape(g, "Body", engine::ShapeKind::Cylinder, p.lantern, {0, 0, 0}, glm::vec3(0.26f, 0.45f, 0.26f) * s, {}, 0.6f + 0.4f * p.lampGlow);
    shape(g, "Flame", engine::ShapeKind::Sphere, p.lanternGlow, {0, 0, 0}, glm::vec3(0.14f) * s, {}, 1.0f);
    shape(g, "Base", engine::ShapeKind::Cylinder, p.gold, {0, -0.26f * s, 0}, glm::vec3(0.3f, 0.06f, 0.3f) * s);
}

void ShapeKit::crescent(engine::GameObject& parent, const Palette& p, const glm::vec3& position, float s) {
    engine::GameObject& g = group(parent, "Crescent", position);
    // A gold disc half covered by a disc of the sky's colour reads as a crescent.
    shape(g, "Moon", engine::ShapeKind::Cylinder, p.gold, {0, 0, 0}, glm::vec3(0.8f, 0.04f, 0.8f) * s, {90, 0, 0}, 0.8f);
    // These colours are fixed here and don't follow the scene's sky. The covering disc blends in
    // only where the background is close to them; elsewhere it shows as a disc of its own.
    const glm::vec4 sky = p.skin == WorldSkin::Night ? glm::vec4(0.08f, 0.08f, 0.22f, 1) : glm::vec4(0.45f, 0.65f, 0.9f, 1);
    // The turn of 90 degrees about X makes the flat faces look along Z. The moon lies at z = 0,
    // this disc at -0.02 and the star at -0.03, so the layers cover each other correctly when seen
    // from the negative Z side. These depth steps aren't scaled by s.
    shape(g, "Shadow", engine::ShapeKind::Cylinder, sky, {0.22f * s, 0.08f * s, -0.02f}, glm::vec3(0.68f, 0.04f, 0.68f) * s, {90, 0, 0});
    shape(g, "Star", engine::ShapeKind::Sphere, p.lanternGlow, {0.42f * s, 0.05f * s, -0.03f}, glm::vec3(0.14f) * s, {}, 1.0f);
}

// Derives darker palettes from the normal ones, again built once and kept. Day colours are halved,
// so the sand's red goes from 0.93 to 0.465; night colours keep 60 percent, being dark already.
const Palette& Palette::ofObstacles(WorldSkin skin) {
    const auto darkened = [](const Palette& from, float factor) {
        Palette p = from;
        // The pointers lead into the local copy, so the source palette stays untouched. Gold, both
        // lantern colours, danger and night are left out and keep their full brightness. A new
        // palette colour stays undarkened unless it is added to this list.
        for (glm::vec4* c : {&p.sand, &p.sandDark, &p.stone, &p.wood, &p.woodDark, &p.cloth, &p.clothAlt, &p.leaf, &p.water,
                             &p.waterDeep, &p.wall, &p.wallDark, &p.trim, &p.metal})
            *c = glm::vec4(glm::vec3(*c) * factor, c->a);
        return p;
    };
    static const Palette day = darkened(of(WorldSkin::Day), 0.5f);
    static const Palette night = darkened(of(WorldSkin::Night), 0.6f);
    return skin == WorldSkin::Night ? night : day;
}

// By night the third colour is the same warm tone in all three worlds, while the first two vary
// with the world.
RoadColors RoadColors::of(World world, WorldSkin skin) {
    // Pale roads under dark obstacles; by night the moon and the lanterns light them silver.
    const bool day = skin == WorldSkin::Day;
    switch (world) {
        case World::Desert:
            return day ? RoadColors{{0.95f, 0.84f, 0.62f, 1}, {0.7f, 0.52f, 0.32f, 1}, {0.78f, 0.58f, 0.36f, 1}}
                       : RoadColors{{0.66f, 0.64f, 0.8f, 1}, {0.36f, 0.32f, 0.5f, 1}, {0.95f, 0.8f, 0.45f, 1}};
        case World::River:
            return day ? RoadColors{{0.92f, 0.88f, 0.8f, 1}, {0.45f, 0.3f, 0.18f, 1}, {0.3f, 0.55f, 0.7f, 1}}
                       : RoadColors{{0.62f, 0.66f, 0.8f, 1}, {0.25f, 0.2f, 0.3f, 1}, {0.95f, 0.8f, 0.45f, 1}};
        case World::Village:
            return day ? RoadColors{{0.9f, 0.86f, 0.78f, 1}, {0.6f, 0.5f, 0.4f, 1}, {0.16f, 0.5f, 0.45f, 1}}
                       : RoadColors{{0.64f, 0.64f, 0.78f, 1}, {0.3f, 0.28f, 0.42f, 1}, {0.95f, 0.8f, 0.45f, 1}};
    }
    // Reached only by a World value outside the three cases, which then gets a default RoadColors.
    // A newly added world ends up here until it has its own case.
    return {};
}

// Builds both looks at once under the root, so a later change of skin needs no drawing. The
// callback runs once per skin and should put its parts under the look it is given, not under the
// root, or they won't belong to either skin.
void ShapeKit::obstacleLooks(engine::GameObject& root, Skinable& skinable,
                             const std::function<void(engine::GameObject& look, const Palette& p)>& draw) {
    for (WorldSkin skin : {WorldSkin::Day, WorldSkin::Night}) {
        engine::GameObject& look = root.scene().createObject(std::string(skinName(skin)), &root, skin == WorldSkin::Day);
        draw(look, Palette::ofObstacles(skin));
        // The number stored is the skin's enum value, the same one showSkin passes to setSkin, so
        // the two must stay in step. The entry points at the look without owning it. Entries are
        // appended, so a second call on the same Skinable adds two more.
        skinable.skins.push_back(SkinData{static_cast<int>(skin), &look});
    }
}

// Takes the same steps as obstacleLooks but draws with the undarkened palettes; a change to how
// looks are created or recorded belongs in both.
void ShapeKit::twoLooks(engine::GameObject& root, Skinable& skinable,
                        const std::function<void(engine::GameObject& look, const Palette& p)>& draw) {
    for (WorldSkin skin : {WorldSkin::Day, WorldSkin::Night}) {
        engine::GameObject& look = root.scene().createObject(std::string(skinName(skin)), &root, skin == WorldSkin::Day);
        draw(look, Palette::of(skin));
        skinable.skins.push_back(SkinData{static_cast<int>(skin), &look});
    }
}

}  // namespace game
