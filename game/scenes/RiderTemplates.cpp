// The rider faces +z, the way the track runs. Character parts hang from pivots at the hips and
// shoulders so the pose turns limbs about their joints; boards are about 1.1 wide and 1.7 long
// with their top at the board container's origin.
#include "game/scenes/RiderTemplates.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/TemplateLibrary.hpp"
#include "engine/fx/ParticleSystem.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "engine/render/Shape.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiButton.hpp"
#include "game/items/CoinCollector.hpp"
#include "game/player/CameraFollow.hpp"
#include "game/player/CharacterAnimationController.hpp"
#include "game/player/FollowConstraint.hpp"
#include "game/player/Player.hpp"
#include "game/player/PlayerCollider.hpp"
#include "game/player/PlayerObstacleCollider.hpp"
#include "game/player/RiderPose.hpp"
#include "game/player/Shadow.hpp"
#include "game/player/StartGameOnMouseDown.hpp"
#include "game/player/SwipeManager.hpp"
#include "game/store/Board.hpp"
#include "game/store/Character.hpp"

#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>

namespace game {
namespace {

using engine::GameObject;
using engine::ShapeKind;
using glm::vec3;
using glm::vec4;

// Channels are given as 0 to 255 and divided by a float, since integer division would turn
// everything below 255 into 0. For example, rgb(222, 178, 60) becomes about (0.87, 0.70, 0.24)
// with alpha 1. Nothing is clamped, so a channel above 255 ends up brighter than 1.
constexpr vec4 rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

const vec4 white = rgb(245, 243, 235), cream = rgb(240, 226, 190), gold = rgb(222, 178, 60), black = rgb(30, 28, 32),
           red = rgb(190, 40, 45), crimson = rgb(140, 20, 40), green = rgb(40, 140, 70), darkGreen = rgb(25, 90, 45),
           blue = rgb(45, 90, 175), navy = rgb(25, 35, 90), sky = rgb(130, 190, 240), pink = rgb(240, 140, 180),
           purple = rgb(120, 60, 150), teal = rgb(30, 150, 150), orange = rgb(240, 130, 30), yellow = rgb(250, 215, 60),
           brown = rgb(120, 75, 40), beige = rgb(215, 190, 150), flame = rgb(255, 120, 20);

// Position, size and turn (in degrees) are all local to the parent, so a part placed under a pivot
// moves and turns with it. The new object is returned so that a caller can add components to it,
// as buildRider does with the coin flash. Names need not be unique: petals, tassels and eyes
// repeat theirs.
GameObject& part(GameObject& parent, const std::string& name, ShapeKind kind, const vec4& color, const vec3& at,
                 const vec3& size, const vec3& turn = vec3(0.0f), float glow = 0.0f) {
    GameObject& o = parent.scene().createObject(name, &parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalEulerAngles(turn);
    o.addComponent<engine::Shape>(kind, color, size).glow = glow;
    return o;
}

// A pivot has no shape of its own. Turning it swings everything beneath it about this point, which
// is why limbs and rocket fins hang from one instead of being turned about their own centres.
GameObject& pivot(GameObject& parent, const std::string& name, const vec3& at) {
    GameObject& o = parent.scene().createObject(name, &parent);
    o.transform().setLocalPosition(at);
    return o;
}

// ---- characters -------------------------------------------------------------------------

enum class Headwear { Taqiyah, Kufi, Turban, Ghutra, Hijab };

// characterLook fills this by position, and the six colours share one type, so swapping two of
// them still compiles and just paints the wrong part. Keep the field order and the tables there in
// step.
struct CharacterLook {
    vec4 skin, robe, trim, legs, headwear, headwearTrim;
    Headwear hat;
    // A long robe or dress flares over the legs.
    bool longRobe;
};

// Offsets are measured from the head pivot, which is the centre of a skull 0.34 high, so its crown
// lies at y 0.17 and its face towards +z. A Headwear value without a case leaves the head bare.
void headwear(GameObject& head, const CharacterLook& look) {
    switch (look.hat) {
        case Headwear::Taqiyah:
            part(head, "Taqiyah", ShapeKind::Cylinder, look.headwear, {0, 0.12f, -0.01f}, {0.31f, 0.1f, 0.31f});
            part(head, "TaqiyahStitch", ShapeKind::Torus, look.headwearTrim, {0, 0.09f, -0.01f}, {0.32f, 0.08f, 0.32f});
            break;
        case Headwear::Kufi:
            part(head, "Kufi", ShapeKind::Cylinder, look.headwear, {0, 0.12f, -0.01f}, {0.32f, 0.15f, 0.32f});
            part(head, "KufiBand", ShapeKind::Torus, look.headwearTrim, {0, 0.07f, -0.01f}, {0.33f, 0.12f, 0.33f});
            part(head, "KufiTop", ShapeKind::Cylinder, look.headwearTrim, {0, 0.2f, -0.01f}, {0.12f, 0.02f, 0.12f});
            break;
        case Headwear::Turban:
            part(head, "TurbanWrap", ShapeKind::Torus, look.headwear, {0, 0.1f, -0.01f}, {0.36f, 0.45f, 0.36f});
            part(head, "TurbanCrown", ShapeKind::Sphere, look.headwear, {0, 0.15f, -0.01f}, {0.28f, 0.2f, 0.28f});
            // At z 0.17 the jewel sits just in front of the skull, whose surface ends at 0.16.
            part(head, "TurbanJewel", ShapeKind::Sphere, look.headwearTrim, {0, 0.12f, 0.17f}, {0.05f, 0.05f, 0.03f}, {}, 0.6f);
            break;
        case Headwear::Ghutra:
            part(head, "Ghutra", ShapeKind::Box, look.headwear, {0, -0.02f, -0.04f}, {0.38f, 0.42f, 0.36f});
            part(head, "GhutraTail", ShapeKind::Box, look.headwear, {0, -0.22f, -0.12f}, {0.42f, 0.3f, 0.14f}, {12, 0, 0});
            part(head, "Agal", ShapeKind::Torus, look.headwearTrim, {0, 0.14f, -0.03f}, {0.34f, 0.14f, 0.34f});
            break;
        case Headwear::Hijab:
            // This sphere is wider than the skull and hides nearly all of it, so buildCharacter
            // adds a separate face piece for this headwear.
            part(head, "Hijab", ShapeKind::Sphere, look.headwear, {0, 0.01f, -0.03f}, {0.37f, 0.38f, 0.37f});
            part(head, "HijabDrape", ShapeKind::Cone, look.headwear, {0, -0.22f, -0.02f}, {0.48f, 0.3f, 0.42f});
            part(head, "HijabEdge", ShapeKind::Torus, look.headwearTrim, {0, 0.0f, 0.1f}, {0.26f, 0.1f, 0.3f}, {90, 0, 0});
            break;
    }
}

// Puts the animation components on the root first, then builds the body and stores the address of
// each joint in the pose as it is created. Those raw pointers refer to objects below the same
// root, so removing or replacing a joint means updating the pose as well.
void buildCharacter(GameObject& root, const CharacterLook& look) {
    auto& animator = root.addComponent<engine::Animator>(RiderTemplates::characterController());
    auto& controller = root.addComponent<CharacterAnimationController>();
    auto& pose = root.addComponent<RiderPose>();
    pose.animator = &animator;

    // The root is the rider's origin, and the body is lowered by the same boardDrop as the board
    // container in buildRider. That puts y 0 of the body, where the feet stand, level with the
    // board's top. Change the drop through the shared constant, or the rider floats above the
    // board or sinks into it.
    GameObject& body = pivot(root, "Body", {0, -RiderTemplates::boardDrop, 0});
    pose.body = &body;
    controller.characterConstraintObject = &pivot(body, "Feet", {0, 0, 0});

    // Side -1 is left (negative x) and +1 is right, which mirrors one set of numbers. The hip is
    // at 0.58 and the leg is 0.56 long, centred 0.28 below it, so it ends 0.02 above the board and
    // the shoe covers the gap. The conditional at the end of the loop selects the pose member
    // itself, so the assignment stores the joint in the matching field.
    for (int side : {-1, 1}) {
        GameObject& leg = pivot(body, side < 0 ? "LegL" : "LegR", {0.11f * side, 0.58f, 0});
        part(leg, "Leg", ShapeKind::Cylinder, look.legs, {0, -0.28f, 0}, {0.15f, 0.56f, 0.15f});
        part(leg, "Shoe", ShapeKind::Sphere, black, {0, -0.56f, 0.05f}, {0.14f, 0.08f, 0.22f});
        (side < 0 ? pose.legLeft : pose.legRight) = &leg;
    }

    // The torso starts at hip height, so leaning it bends the rider at the waist. Head and arms
    // are its children and follow the lean, while the legs belong to the body and stay put.
    GameObject& torso = pivot(body, "Torso", {0, 0.58f, 0});
    pose.torso = &torso;
    part(torso, "Chest", ShapeKind::Cylinder, look.robe, {0, 0.3f, 0}, {0.44f, 0.62f, 0.3f});
    part(torso, "Collar", ShapeKind::Torus, look.trim, {0, 0.6f, 0}, {0.26f, 0.2f, 0.22f});
    part(torso, "Belt", ShapeKind::Torus, look.trim, {0, 0.04f, 0}, {0.46f, 0.12f, 0.32f});
    // The cone is 0.62 high and centred at -0.22, so it runs from 0.09 above the hips to 0.53
    // below them, about 0.05 above the board. It hangs from the torso and therefore tilts with it,
    // not with the legs.
    if (look.longRobe) part(torso, "Skirt", ShapeKind::Cone, look.robe, {0, -0.22f, 0}, {0.56f, 0.62f, 0.42f});
    part(torso, "Placket", ShapeKind::Box, look.trim, {0, 0.38f, 0.15f}, {0.06f, 0.38f, 0.02f});

    GameObject& head = pivot(torso, "Head", {0, 0.8f, 0});
    part(head, "Skull", ShapeKind::Sphere, look.skin, {0, 0, 0}, {0.32f, 0.34f, 0.32f});
    // The hijab's sphere reaches z 0.155 and would cover the face almost entirely. This flattened
    // piece reaches 0.18, so skin shows in front of the cloth.
    if (look.hat == Headwear::Hijab) part(head, "Face", ShapeKind::Sphere, look.skin, {0, -0.01f, 0.13f}, {0.22f, 0.26f, 0.1f});
    for (int side : {-1, 1}) part(head, "Eye", ShapeKind::Sphere, black, {0.06f * side, 0.02f, 0.16f}, {0.04f, 0.05f, 0.02f});
    headwear(head, look);

    // Shoulders are 0.28 from the middle and a sleeve is 0.13 wide, so its inner side is at 0.215,
    // just inside the chest's half width of 0.22. Moving the pivots further out would open a gap
    // between arm and body.
    for (int side : {-1, 1}) {
        GameObject& arm = pivot(torso, side < 0 ? "ArmL" : "ArmR", {0.28f * side, 0.56f, 0});
        part(arm, "Sleeve", ShapeKind::Cylinder, look.robe, {0, -0.23f, 0}, {0.13f, 0.46f, 0.13f});
        part(arm, "Cuff", ShapeKind::Torus, look.trim, {0, -0.44f, 0}, {0.14f, 0.2f, 0.14f});
        part(arm, "Hand", ShapeKind::Sphere, look.skin, {0, -0.52f, 0}, {0.1f, 0.11f, 0.1f});
        (side < 0 ? pose.armLeft : pose.armRight) = &arm;
    }
}

// Values follow the order of CharacterLook: skin, robe, trim, legs, headwear, headwear trim, then
// the kind of headwear and whether the robe is long.
CharacterLook characterLook(Character character) {
    const vec4 light = rgb(236, 200, 165), medium = rgb(200, 150, 110), deep = rgb(140, 95, 65);
    switch (character) {
        case Character::Male1: return {medium, white, crimson, white, white, crimson, Headwear::Taqiyah, true};
        case Character::Male2: return {light, blue, gold, navy, crimson, gold, Headwear::Kufi, true};
        case Character::Male3: return {deep, green, brown, beige, white, gold, Headwear::Turban, false};
        case Character::Male4: return {medium, brown, gold, white, white, black, Headwear::Ghutra, true};
        case Character::Female1: return {light, pink, gold, purple, purple, gold, Headwear::Hijab, true};
        case Character::Female2: return {deep, teal, cream, navy, cream, gold, Headwear::Hijab, true};
    }
    // registerAll casts plain indices to Character, so a value without a case above still has to
    // give a usable look.
    return {medium, white, cream, white, white, beige, Headwear::Taqiyah, true};
}

// ---- boards -----------------------------------------------------------------------------

constexpr float boardWidth = 1.1f;
// Width runs along x and length along z. Several builders, such as watermelon and cake, write
// their sizes out as numbers, so changing these constants does not resize every board.
constexpr float boardLength = 1.7f;

// Places five tassels at each end, a fifth of the width apart. With the default width they sit at
// x -0.44, -0.22, 0, 0.22 and 0.44, and at z 0.92 either way. The quarter turn lays the cylinders
// along z, so each reaches from the rug's edge at 0.85 out to 0.99.
void tassels(GameObject& root, const vec4& color, float width = boardWidth, float length = boardLength) {
    for (float end : {-1.0f, 1.0f})
        for (int i = 0; i < 5; ++i) {
            const float x = -width * 0.4f + width * 0.2f * static_cast<float>(i);
            part(root, "Tassel", ShapeKind::Cylinder, color, {x, -0.03f, end * (length * 0.5f + 0.07f)}, {0.04f, 0.14f, 0.04f},
                 {90, 0, 0});
        }
}

// A flat rug with a border and tassels; patterns lie on its top.
void carpet(GameObject& root, const vec4& base, const vec4& border, const vec4& tassel) {
    // A thickness of 0.06 centred at -0.03 puts the top exactly at y 0, the height that mark
    // builds on.
    part(root, "Rug", ShapeKind::Box, base, {0, -0.03f, 0}, {boardWidth, 0.06f, boardLength});
    // The border is a larger slab under the rug, not a frame. Its top is at -0.02, below the
    // rug's, so just a rim 0.05 wide shows on each side and the two tops never share a plane.
    part(root, "Border", ShapeKind::Box, border, {0, -0.045f, 0}, {boardWidth + 0.1f, 0.05f, boardLength + 0.1f});
    tassels(root, tassel);
}

// Every mark is centred at y 0.005, so its thickness decides what covers what, not the order of
// the calls. A mark 0.01 thick tops out at 0.010, one of 0.012 at 0.011 and one of 0.02 at 0.015.
// Overlapping marks of different colours need different thicknesses, or their surfaces flicker.
void mark(GameObject& root, const std::string& name, ShapeKind kind, const vec4& color, float x, float z, const vec3& size,
          float turn = 0.0f, float glow = 0.0f) {
    part(root, name, kind, color, {x, 0.005f, z}, size, {0, turn, 0}, glow);
}

// Splits the middle 80 percent of the length into equal bands, with the first colour at the rear.
// Five colours give bands of 0.272, the first centred at z -0.544. An empty list draws nothing,
// and the division by n is then not reached.
void stripes(GameObject& root, std::initializer_list<vec4> colors) {
    const float n = static_cast<float>(colors.size());
    float i = 0;
    for (const vec4& c : colors) {
        mark(root, "Stripe", ShapeKind::Box, c, 0, -boardLength * 0.4f + boardLength * 0.8f * (i + 0.5f) / n,
             {boardWidth * 0.9f, 0.01f, boardLength * 0.8f / n});
        // The counter is a float because it goes straight into the position formula.
        i += 1;
    }
}

// The half step puts each dot in the centre of its grid cell, which keeps the pattern symmetric
// and off the edges. Three columns give x -0.27, 0 and 0.27; five rows give z -0.56 to 0.56 in
// steps of 0.28. A count of zero draws nothing.
void dots(GameObject& root, const vec4& color, int columns, int rows, float size) {
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            mark(root, "Dot", ShapeKind::Cylinder, color, -0.4f + 0.8f * (static_cast<float>(c) + 0.5f) / static_cast<float>(columns),
                 -0.7f + 1.4f * (static_cast<float>(r) + 0.5f) / static_cast<float>(rows), {size, 0.012f, size});
}

// Squares turned by 45 degrees become diamonds, so a size of 0.5 reaches about 0.35 from the
// centre along x and z. The end diamonds begin near 0.42, so a much larger size would run into
// them.
void medallion(GameObject& root, const vec4& outer, const vec4& inner, float size = 0.5f) {
    mark(root, "Medallion", ShapeKind::Box, outer, 0, 0, {size, 0.012f, size}, 45.0f);
    // The extra thickness lifts the core above the outer diamond, which would otherwise hide it.
    mark(root, "MedallionCore", ShapeKind::Box, inner, 0, 0, {size * 0.55f, 0.02f, size * 0.55f}, 45.0f);
    for (float z : {-0.55f, 0.55f}) mark(root, "Corner", ShapeKind::Box, inner, 0, z, {0.18f, 0.012f, 0.18f}, 45.0f);
}

// Two discs side by side form the top, towards +z, and a square on its corner forms the point.
// With size 0.75 at the origin the lobes are at x -0.20 and 0.20, z 0.15, and the point ends near
// z -0.41. All offsets scale with size, so the outline keeps its proportions.
void heart(GameObject& root, const vec4& color, float x, float z, float size) {
    for (int side : {-1, 1})
        mark(root, "HeartLobe", ShapeKind::Cylinder, color, x + side * size * 0.27f, z + size * 0.2f, {size * 0.6f, 0.015f, size * 0.6f});
    mark(root, "HeartPoint", ShapeKind::Box, color, x, z - size * 0.12f, {size * 0.6f, 0.014f, size * 0.6f}, 45.0f);
}

// Petals are 72 degrees apart, starting at +z, because sine drives x and cosine drives z. With
// size 0.4 they lie 0.14 from the middle and are 0.16 wide.
void flower(GameObject& root, const vec4& petal, const vec4& heartColor, float x, float z, float size) {
    for (int i = 0; i < 5; ++i) {
        const float a = glm::radians(72.0f * static_cast<float>(i));
        mark(root, "Petal", ShapeKind::Cylinder, petal, x + std::sin(a) * size * 0.35f, z + std::cos(a) * size * 0.35f,
             {size * 0.4f, 0.012f, size * 0.4f});
    }
    // It overlaps the inner ends of the petals and is thicker than they are, so it stays visible
    // on top.
    mark(root, "FlowerHeart", ShapeKind::Cylinder, heartColor, x, z, {size * 0.3f, 0.02f, size * 0.3f});
}

// The moon is a full disc, and a smaller disc shifted towards +x hides part of it. The shade has
// to be the rug's own colour, as in both callers, or it shows as a second disc instead of a cut.
void crescent(GameObject& root, const vec4& moon, const vec4& shade, float x, float z, float size) {
    mark(root, "Moon", ShapeKind::Cylinder, moon, x, z, {size, 0.012f, size}, 0.0f, 0.5f);
    // It uses part rather than mark because it needs to sit higher: its top is at 0.017, above the
    // moon's 0.011.
    part(root, "MoonShade", ShapeKind::Cylinder, shade, {x + size * 0.25f, 0.01f, z + size * 0.1f}, {size * 0.85f, 0.014f, size * 0.85f});
}

// Six bars alternate in offset and turn, 0.24 apart along z. A bar 0.34 long turned by 40 degrees
// covers about 0.26 of z, slightly more than the step, so neighbours meet and read as one bolt.
// Shortening the bars or widening the step breaks the line.
void zigzag(GameObject& root, const vec4& color, float glow) {
    for (int i = 0; i < 6; ++i)
        mark(root, "Bolt", ShapeKind::Box, color, (i % 2 == 0 ? -0.12f : 0.12f), -0.6f + 0.24f * static_cast<float>(i),
             {0.08f, 0.015f, 0.34f}, i % 2 == 0 ? 40.0f : -40.0f, glow);
}

// A cone points up by default, and -90 degrees about x lays its tip towards the rear. The beaks
// and the rocket's nose use +90 to point forward.
void flames(GameObject& root, float z) {
    for (float x : {-0.3f, 0.0f, 0.3f})
        part(root, "Flame", ShapeKind::Cone, flame, {x, 0.05f, z}, {0.18f, 0.4f, 0.18f}, {-90, 0, 0}, 1.0f);
}

// This board replaces the carpet entirely. Multiplying the wings' offset and both turns by side
// gives true mirror images. The wings reach about 1 from the middle, but that is looks alone:
// board builders add no trigger volume, and the one in buildRider keeps its size.
void bird(GameObject& root, const vec4& body, const vec4& wing, const vec4& beak) {
    part(root, "BirdBody", ShapeKind::Sphere, body, {0, -0.05f, 0}, {0.6f, 0.3f, 1.5f});
    for (int side : {-1, 1})
        part(root, "Wing", ShapeKind::Box, wing, {side * 0.65f, 0.0f, -0.05f}, {0.8f, 0.04f, 0.55f}, {0, side * 10.0f, side * -12.0f});
    part(root, "BirdHead", ShapeKind::Sphere, body, {0, 0.12f, 0.78f}, {0.3f, 0.3f, 0.3f});
    part(root, "Beak", ShapeKind::Cone, beak, {0, 0.1f, 0.98f}, {0.1f, 0.2f, 0.1f}, {90, 0, 0});
    part(root, "Tail", ShapeKind::Box, wing, {0, 0.0f, -0.85f}, {0.4f, 0.03f, 0.35f});
}

// Wings are spheres flattened to 0.04, with tops at -0.01. The spots reach 0.01 and so remain
// visible on them.
void butterfly(GameObject& root) {
    part(root, "ButterflyBody", ShapeKind::Cylinder, black, {0, -0.02f, 0}, {0.14f, 1.4f, 0.14f}, {90, 0, 0});
    for (int side : {-1, 1}) {
        part(root, "ForeWing", ShapeKind::Sphere, orange, {side * 0.45f, -0.03f, 0.3f}, {0.8f, 0.04f, 0.7f});
        part(root, "HindWing", ShapeKind::Sphere, yellow, {side * 0.38f, -0.03f, -0.35f}, {0.6f, 0.04f, 0.55f});
        part(root, "WingSpot", ShapeKind::Cylinder, black, {side * 0.5f, 0.0f, 0.32f}, {0.18f, 0.02f, 0.18f});
        part(root, "Feeler", ShapeKind::Cylinder, black, {side * 0.08f, 0.05f, 0.85f}, {0.02f, 0.35f, 0.02f}, {70, 0, side * -20.0f});
    }
}

// Hull, nose and exhaust share one axis at y 0.05. The hull ends at z 0.7, exactly where the nose
// begins, so changing the length of one means moving the other.
void rocket(GameObject& root) {
    part(root, "Hull", ShapeKind::Cylinder, white, {0, 0.05f, 0}, {0.5f, 1.4f, 0.5f}, {90, 0, 0});
    part(root, "Nose", ShapeKind::Cone, red, {0, 0.05f, 0.95f}, {0.5f, 0.5f, 0.5f}, {90, 0, 0});
    part(root, "Window", ShapeKind::Cylinder, sky, {0, 0.3f, 0.3f}, {0.2f, 0.03f, 0.2f}, {}, 0.4f);
    for (float turn : {0.0f, 120.0f, 240.0f}) {
        // Each mount sits on the hull's axis and is turned by a third of a circle, so the same fin
        // offset serves all three without sine or cosine. A fin runs from 0.175 to 0.525 off the
        // axis, and its inner end is buried in the hull of radius 0.25.
        GameObject& fin = pivot(root, "FinMount", {0, 0.05f, -0.55f});
        fin.transform().setLocalEulerAngles({0, 0, turn});
        part(fin, "Fin", ShapeKind::Box, red, {0, 0.35f, 0}, {0.04f, 0.35f, 0.4f});
    }
    part(root, "Exhaust", ShapeKind::Cone, flame, {0, 0.05f, -0.95f}, {0.35f, 0.45f, 0.35f}, {-90, 0, 0}, 1.0f);
}

// The layers stack by their tops: sponge at 0, cream at 0.05, icing at 0.075. The icing is
// narrower than the cream, which leaves a white edge around it.
void cake(GameObject& root) {
    part(root, "Sponge", ShapeKind::Box, beige, {0, -0.1f, 0}, {1.0f, 0.2f, 1.6f});
    part(root, "Cream", ShapeKind::Box, white, {0, 0.02f, 0}, {1.04f, 0.06f, 1.64f});
    part(root, "Icing", ShapeKind::Box, pink, {0, 0.06f, 0}, {0.9f, 0.03f, 1.5f});
    for (float z : {-0.6f, 0.0f, 0.6f})
        for (int side : {-1, 1}) part(root, "Cherry", ShapeKind::Sphere, red, {side * 0.35f, 0.1f, z}, {0.12f, 0.12f, 0.12f});
    for (float z : {-0.3f, 0.3f}) part(root, "Candle", ShapeKind::Cylinder, yellow, {0, 0.15f, z}, {0.05f, 0.18f, 0.05f}, {}, 0.3f);
}

// The offsets are slightly irregular so the puffs do not look like a grid. All are lowered by
// 0.08, which puts the top of the middle one at 0.07.
void cloud(GameObject& root) {
    const std::array<vec3, 7> puffs{{{0, 0, 0}, {-0.35f, -0.03f, 0.45f}, {0.35f, -0.02f, 0.4f}, {-0.3f, 0.0f, -0.45f},
                                     {0.3f, -0.04f, -0.5f}, {0, 0.05f, 0.75f}, {0, 0.02f, -0.8f}}};
    for (const vec3& p : puffs) part(root, "Puff", ShapeKind::Sphere, white, p + vec3(0, -0.08f, 0), {0.6f, 0.3f, 0.6f});
}

// Head and tail are centred beyond the rug's ends at 0.85, leaving the carpet between them for the
// rider and the row of spikes.
void dino(GameObject& root) {
    carpet(root, green, darkGreen, yellow);
    for (int i = 0; i < 5; ++i)
        part(root, "Spike", ShapeKind::Cone, orange, {0, 0.08f, -0.6f + 0.3f * static_cast<float>(i)}, {0.14f, 0.18f, 0.14f});
    part(root, "DinoHead", ShapeKind::Sphere, green, {0, 0.1f, 1.0f}, {0.4f, 0.3f, 0.45f});
    for (int side : {-1, 1}) part(root, "DinoEye", ShapeKind::Sphere, black, {side * 0.12f, 0.2f, 1.15f}, {0.06f, 0.06f, 0.06f});
    part(root, "DinoTail", ShapeKind::Cone, green, {0, -0.02f, -1.05f}, {0.3f, 0.5f, 0.15f}, {-90, 0, 0});
}

// Three slabs, each smaller and a little higher than the one below, with tops at -0.01, 0.01 and
// 0.025. The outer ones therefore show as coloured rims around the flesh.
void watermelon(GameObject& root) {
    part(root, "Rind", ShapeKind::Box, darkGreen, {0, -0.08f, 0}, {1.1f, 0.14f, 1.7f});
    part(root, "Pith", ShapeKind::Box, rgb(220, 240, 200), {0, -0.005f, 0}, {1.0f, 0.03f, 1.6f});
    part(root, "Flesh", ShapeKind::Box, rgb(235, 60, 80), {0, 0.01f, 0}, {0.92f, 0.03f, 1.52f});
    for (int i = 0; i < 9; ++i)
        mark(root, "Seed", ShapeKind::Sphere, black, -0.3f + 0.3f * static_cast<float>(i % 3), -0.5f + 0.5f * static_cast<float>(i / 3),
             {0.06f, 0.04f, 0.1f});
}

void swan(GameObject& root) {
    part(root, "SwanBody", ShapeKind::Sphere, white, {0, -0.05f, -0.1f}, {0.9f, 0.35f, 1.5f});
    for (int side : {-1, 1})
        part(root, "SwanWing", ShapeKind::Sphere, white, {side * 0.38f, 0.05f, -0.2f}, {0.3f, 0.25f, 1.0f}, {0, 0, side * -20.0f});
    part(root, "SwanNeck", ShapeKind::Cylinder, white, {0, 0.35f, 0.7f}, {0.12f, 0.8f, 0.12f}, {-20, 0, 0});
    part(root, "SwanHead", ShapeKind::Sphere, white, {0, 0.75f, 0.85f}, {0.2f, 0.18f, 0.25f});
    part(root, "SwanBeak", ShapeKind::Cone, orange, {0, 0.73f, 1.02f}, {0.08f, 0.16f, 0.08f}, {90, 0, 0});
}

// Petals lie on an oval 0.5 by 0.6, and each is turned by its own angle so that its longer side
// points outward. An even number is needed for the two colours to alternate all the way round;
// with seven, two neighbours would match.
void bigFlower(GameObject& root) {
    for (int i = 0; i < 8; ++i) {
        const float a = glm::radians(45.0f * static_cast<float>(i));
        // The angle is in radians for sine and cosine but goes back to degrees for the turn, which
        // is the unit part expects.
        part(root, "Petal", ShapeKind::Sphere, i % 2 ? pink : purple, {std::sin(a) * 0.5f, -0.05f, std::cos(a) * 0.6f},
             {0.5f, 0.06f, 0.6f}, {0, glm::degrees(a), 0});
    }
    part(root, "Disc", ShapeKind::Cylinder, yellow, {0, -0.01f, 0}, {0.55f, 0.08f, 0.55f});
    part(root, "Stem", ShapeKind::Cylinder, green, {0, -0.06f, -1.0f}, {0.08f, 0.6f, 0.08f}, {90, 0, 0});
}

// The cone lies on its side with the tip at z -0.85, and its wide end at 0.25 is hidden inside the
// first scoop.
void iceCream(GameObject& root) {
    part(root, "Wafer", ShapeKind::Cone, rgb(210, 160, 90), {0, 0, -0.3f}, {0.6f, 1.1f, 0.6f}, {-90, 0, 0});
    part(root, "Scoop", ShapeKind::Sphere, pink, {0, 0.02f, 0.35f}, {0.62f, 0.55f, 0.6f});
    part(root, "Scoop", ShapeKind::Sphere, cream, {0, 0.05f, 0.8f}, {0.5f, 0.45f, 0.45f});
    part(root, "Pistachio", ShapeKind::Sphere, green, {0, 0.3f, 0.6f}, {0.12f, 0.08f, 0.12f});
}

// The counter runs on through both loops, so each of the four corners takes its own colour. The
// array holds exactly four; a further position without a further colour would read past its end.
void balloons(GameObject& root) {
    carpet(root, sky, blue, white);
    const std::array<vec4, 4> colors{red, yellow, green, pink};
    int i = 0;
    for (float x : {-0.5f, 0.5f})
        for (float z : {-0.8f, 0.8f}) {
            // The string runs from the board's top to 1.1, and the balloon starts at 1.04, so the
            // two overlap and no gap shows.
            part(root, "String", ShapeKind::Cylinder, white, {x, 0.55f, z}, {0.015f, 1.1f, 0.015f});
            part(root, "Balloon", ShapeKind::Sphere, colors[static_cast<std::size_t>(i++)], {x, 1.25f, z}, {0.35f, 0.42f, 0.35f});
        }
}

// Each row is a pair of bars crossed at 35 degrees either way. A bar covers about 0.52 of z while
// rows are 0.4 apart, so neighbouring rows cross too and form a lattice.
void pineapple(GameObject& root) {
    carpet(root, yellow, orange, darkGreen);
    for (int i = 0; i < 4; ++i)
        for (int side : {-1, 1})
            mark(root, "Scale", ShapeKind::Box, orange, 0, -0.6f + 0.4f * static_cast<float>(i), {0.9f, 0.01f, 0.04f}, side * 35.0f);
    for (float turn : {-30.0f, 0.0f, 30.0f})
        part(root, "Crown", ShapeKind::Cone, green, {0, 0.15f, 0.95f}, {0.12f, 0.45f, 0.12f}, {60, 0, turn});
}

using BoardBuilder = std::function<void(GameObject&)>;

// Returns a builder and creates nothing yet; shapes appear when it is called with a root. The
// lambdas capture nothing, so they can be kept and called repeatedly. The colours passed to carpet
// are rug, border and tassels, in that order.
BoardBuilder boardLook(Board board) {
    switch (board) {
        case Board::Carpet: return [](GameObject& r) { carpet(r, red, gold, gold); medallion(r, gold, navy); };
        case Board::Bird: return [](GameObject& r) { bird(r, sky, blue, orange); };
        case Board::Butterfly: return [](GameObject& r) { butterfly(r); };
        case Board::Electical: return [](GameObject& r) { carpet(r, navy, sky, yellow); zigzag(r, yellow, 0.8f); };
        case Board::Fire: return [](GameObject& r) { carpet(r, orange, red, yellow); flames(r, -0.9f); };
        case Board::CarpetGreen: return [](GameObject& r) { carpet(r, green, white, white); crescent(r, cream, green, 0, 0, 0.6f); };
        case Board::Flower: return [](GameObject& r) { bigFlower(r); };
        case Board::Saroukh: return [](GameObject& r) { rocket(r); };
        case Board::CapretBalloons: return [](GameObject& r) { balloons(r); };
        case Board::CArpetAnanas: return [](GameObject& r) { pineapple(r); };
        case Board::CarpetBsat: return [](GameObject& r) { carpet(r, crimson, black, cream); stripes(r, {cream, black, orange, black, cream}); };
        case Board::CarpetCake: return [](GameObject& r) { cake(r); };
        case Board::CarpetClouds: return [](GameObject& r) { cloud(r); };
        case Board::CareptDino: return [](GameObject& r) { dino(r); };
        case Board::CXarpetDots: return [](GameObject& r) { carpet(r, purple, pink, white); dots(r, white, 3, 5, 0.14f); };
        case Board::CarpetFlower: return [](GameObject& r) {
            carpet(r, cream, pink, pink);
            for (float z : {-0.5f, 0.0f, 0.5f}) flower(r, pink, yellow, 0, z, 0.4f);
        };
        case Board::CarpetGarden: return [](GameObject& r) {
            carpet(r, green, brown, yellow);
            // Colour and side both follow the parity of i: white flowers on the left, yellow on
            // the right, in a staggered row from z -0.6 to 0.6.
            for (int i = 0; i < 6; ++i) flower(r, i % 2 ? yellow : white, orange, i % 2 ? 0.25f : -0.25f, -0.6f + 0.24f * static_cast<float>(i), 0.28f);
        };
        case Board::CarpetHearts: return [](GameObject& r) {
            carpet(r, pink, white, white);
            // Comparing floats with == is exact here, because z is taken unchanged from the list.
            // The middle heart goes to the right and the outer two to the left.
            for (float z : {-0.5f, 0.0f, 0.5f}) heart(r, red, z == 0.0f ? 0.2f : -0.2f, z, 0.3f);
        };
        case Board::CarpetLove: return [](GameObject& r) { carpet(r, red, pink, white); heart(r, white, 0, 0, 0.75f); };
        case Board::CarpetMoon: return [](GameObject& r) {
            carpet(r, navy, gold, gold);
            crescent(r, yellow, navy, 0, 0.2f, 0.6f);
            for (float x : {-0.3f, 0.3f}) mark(r, "Star", ShapeKind::Box, yellow, x, -0.45f, {0.1f, 0.015f, 0.1f}, 45.0f, 0.8f);
        };
        case Board::CapretRainbow: return [](GameObject& r) { carpet(r, white, sky, white); stripes(r, {red, orange, yellow, green, blue, purple}); };
        case Board::CapretSmiley: return [](GameObject& r) {
            carpet(r, yellow, orange, orange);
            for (float x : {-0.2f, 0.2f}) mark(r, "Eye", ShapeKind::Cylinder, black, x, 0.25f, {0.14f, 0.015f, 0.2f});
            part(r, "Smile", ShapeKind::Torus, black, {0, 0.005f, -0.2f}, {0.5f, 0.08f, 0.35f});
        };
        case Board::CapretSwan: return [](GameObject& r) { swan(r); };
        case Board::CapretTraditional1: return [](GameObject& r) { carpet(r, crimson, navy, cream); medallion(r, navy, cream, 0.6f); };
        // The three middle stripes have the rug's colour, so just the gold ones at the ends stand
        // out. The medallion is thicker than the stripes and stays on top although it is drawn
        // first.
        case Board::CapretTraditional2: return [](GameObject& r) { carpet(r, navy, crimson, gold); medallion(r, crimson, gold, 0.55f); stripes(r, {gold, navy, navy, navy, gold}); };
        // Two by two dots land at x 0.2 and z 0.35 either way, clear of the medallion's diamond,
        // which reaches 0.35 along each axis.
        case Board::CapretTraditional3: return [](GameObject& r) { carpet(r, darkGreen, gold, gold); medallion(r, gold, crimson, 0.5f); dots(r, gold, 2, 2, 0.1f); };
        case Board::CapretTraditional4: return [](GameObject& r) { carpet(r, brown, cream, cream); medallion(r, cream, teal, 0.65f); };
        case Board::CapretWatermelon: return [](GameObject& r) { watermelon(r); };
        case Board::Bouza: return [](GameObject& r) { iceCream(r); };
    }
    // A value without a case gets a plain carpet, so the returned function is always callable.
    return [](GameObject& r) { carpet(r, red, gold, gold); };
}

// The given speed is the upper limit and half of it the lower, so speed 2.5 yields 1.25 to 2.5.
// Lifetimes and sizes are the same for all trails, and fields not set here keep the emitter's
// defaults.
engine::ParticleEmitter trail(const vec4& color, float rate, float speed) {
    engine::ParticleEmitter e;
    e.ratePerSecond = rate;
    e.lifetimeMin = 0.4f;
    e.lifetimeMax = 0.8f;
    e.speedMin = speed * 0.5f;
    e.speedMax = speed;
    e.sizeMin = 0.05f;
    e.sizeMax = 0.12f;
    e.startColor = color;
    e.coneAngleDegrees = 20.0f;
    e.endSizeFactor = 0.2f;
    // In world space, particles already emitted stay where they were released while the rider
    // moves on, which makes a trail. In local space they would be carried along.
    e.space = engine::ParticleSpace::World;
    return e;
}

// The emitter is attached even when the effect starts inactive, so switching it on later just
// takes activating the object.
GameObject& effect(GameObject& parent, const std::string& name, const vec3& at, const vec3& turn,
                   const engine::ParticleEmitter& emitter, bool active) {
    GameObject& o = pivot(parent, name, at);
    o.transform().setLocalEulerAngles(turn);
    o.addComponent<engine::ParticleSystem>(emitter);
    o.setActive(active);
    return o;
}

}  // namespace

// The graph is built on the first call and then shared by the animators of all characters. It is
// held as const because a change would affect all of them at once.
std::shared_ptr<const engine::AnimatorController> RiderTemplates::characterController() {
    static const std::shared_ptr<const engine::AnimatorController> shared = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        // This is the resting state: each move and the revival lead back to it when done.
        c->state("run", 0.5f, true)
            .state("left", 0.35f)
            .state("right", 0.35f)
            .state("jump", 0.6f)
            .state("crouch", 0.75f, false, {"Crouch"})
            .state("death", 0.9f)
            .state("revive", 0.6f)
            .state("Fall", 0.5f);
        // Death can start from whatever is playing, whereas the way out of it is the revive
        // trigger alone.
        c->onTrigger("*", "death", "death");
        c->onTrigger("death", "revive", "revive");
        // Registers each move from seven states, itself included, so a new swipe can interrupt a
        // running move or restart it. The list of sources leaves out "death", so a late swipe
        // cannot bring a fallen rider back into motion. A new move must be added to both lists to
        // behave like the others.
        for (const char* move : {"left", "right", "jump", "crouch", "Fall"}) {
            for (const char* from : {"run", "left", "right", "jump", "crouch", "Fall", "revive"}) c->onTrigger(from, move, move);
            c->whenDone(move, "run");
        }
        // "death" has no such line on purpose of the graph: it holds until the revive trigger
        // arrives.
        c->whenDone("revive", "run");
        return c;
    }();
    return shared;
}

// Indices are cast straight to the enums, so characterNames and boardNames must list their entries
// in enum order, starting at 0. A name out of place would be registered with another entry's look.
void RiderTemplates::registerAll(engine::TemplateLibrary& templates) {
    for (std::size_t i = 0; i < characterNames.size(); ++i) {
        const auto character = static_cast<Character>(i);
        // The look is worked out now and captured by value, so the builder stays valid after the
        // loop ends; the shapes are made when it runs.
        templates.add("Character" + std::string(characterName(character)), "Player",
                      [look = characterLook(character)](GameObject& root) { buildCharacter(root, look); });
    }
    for (std::size_t i = 0; i < boardNames.size(); ++i) {
        const auto board = static_cast<Board>(i);
        templates.add("Board" + std::string(boardName(board)), "Player", boardLook(board));
    }
}

// The rider is created inactive and switched on at the end, once the pointers between player,
// colliders and effects are set, so its components do not start half connected. Anything new that
// the player needs should be added before that. The returned reference belongs to an object in the
// scene and must not be used after that object is gone.
Player& RiderTemplates::buildRider(engine::Engine& engine, const RiderSettings& settings) {
    auto& scene = engine.scene();
    GameObject& rider = scene.createObject("Player", nullptr, false);
    rider.setTag("Player");
    rider.transform().setLocalPosition({settings.laneMiddle, settings.groundY, 0.0f});
    Player& player = rider.addComponent<Player>();
    // Lanes go in from left to right, matching the start position in the middle one.
    player.allowedPositions = {settings.laneLeft, settings.laneMiddle, settings.laneRight};
    player.groundYPosition = settings.groundY;
    player.climbingYPosition = settings.climbingY;

    // The body: from just above the board to above the head; crouching shrinks it to a slab
    // around the rider's origin, low enough to pass under a raised bar.
    GameObject& body = pivot(rider, "PlayerBody", {0, 0, 0});
    body.setTag("Player");
    // At full height the volume spans y -0.05 to 1.25 and is 0.7 wide, narrower than the board.
    // The player keeps a pointer to it.
    player.col = &body.addComponent<engine::TriggerVolume>(vec3(0, 0.6f, 0.05f), vec3(0.7f, 1.3f, 0.6f), true);
    body.addComponent<PlayerObstacleCollider>().player = &player;

    // The board container reaches a little below the board, so it rests in the floor's volume
    // on the ground and leaves it in a jump.
    GameObject& board = pivot(rider, "BoardContainer", {0, -boardDrop, 0});
    board.setTag("Player");
    // The size is the same for every board look, so choosing a wide or long one does not change
    // what the rider touches.
    board.addComponent<engine::TriggerVolume>(vec3(0, -0.12f, 0), vec3(1.0f, 0.3f, 1.4f), true);
    auto& constraint = board.addComponent<FollowConstraint>();
    auto& sensor = board.addComponent<PlayerCollider>();
    // Sensor and player refer to each other, and the sensor also needs the constraint on the same
    // object, so the constraint is added first.
    sensor.player = &player;
    sensor.parentConstraint = &constraint;
    player.boardContainer = &board;
    player.playerCollider = &sensor;

    // The pivot lies ahead of the rider, so the volume covers z -2.5 to 6.5 and 3.5 to either
    // side: far more in front than behind.
    GameObject& magnet = pivot(rider, "Magnet", {0, 0.5f, 2.0f});
    magnet.setTag("Magnet");
    magnet.addComponent<engine::TriggerVolume>(vec3(0.0f), vec3(7.0f, 3.0f, 9.0f), true);
    // The offset of -2 undoes the pivot's lead and brings the ring back around the rider.
    part(magnet, "MagnetGlow", ShapeKind::Torus, rgb(200, 60, 60), {0, -0.4f, -2.0f}, {1.6f, 0.05f, 1.6f}, {}, 0.6f);
    // Switching off the whole object silences the volume and the glow together, so one activation
    // brings back both.
    magnet.setActive(false);
    player.magnetCollider = &magnet;

    // The bubble is just a shape without a volume, and its alpha of 0.35 keeps the rider visible
    // inside it.
    GameObject& shield = part(rider, "Shield", ShapeKind::Sphere, {0.5f, 0.8f, 1.0f, 0.35f}, {0, 0.5f, 0}, {1.8f, 2.2f, 1.8f}, {}, 0.5f);
    shield.setActive(false);
    player.shield = &shield;

    // Of the four effects this one alone starts active; the other three wait to be switched on.
    player.driveParticles = &effect(rider, "DriveParticles", {0, -boardDrop, -0.9f}, {-150, 0, 0}, trail(gold, 25, 1.0f), true);
    player.storeParticles = &effect(rider, "StoreParticles", {0, 0.3f, 0}, {0, 0, 0}, trail(yellow, 60, 2.5f), false);
    player.flyParticles = &effect(rider, "FlyParticles", {0, -boardDrop, -1.0f}, {-120, 0, 0}, trail(sky, 50, 2.0f), false);
    player.speedParticles = &effect(rider, "SpeedParticles", {0, 0.6f, -0.6f}, {-90, 0, 0}, trail(white, 60, 4.0f), false);

    GameObject& flash = part(rider, "CoinCollector", ShapeKind::Quad, {1.0f, 0.85f, 0.3f, 0.9f}, {0, 0.8f, 0.2f}, {1.0f, 1.0f, 1.0f}, {}, 1.0f);
    player.coinCollector = &flash.addComponent<CoinCollector>();

    // The shadow is a separate object at the scene's root, not a child of the rider, so a jump
    // does not lift it off the track. It is tied to the rider through its follow pointer instead.
    GameObject& shadow = scene.createObject("Shadow");
    shadow.transform().setLocalPosition({settings.laneMiddle, 0.02f, 0.0f});
    part(shadow, "ShadowDisc", ShapeKind::Cylinder, {0.0f, 0.0f, 0.0f, 0.35f}, {0, 0, 0}, {1.1f, 0.01f, 1.5f});
    shadow.addComponent<Shadow>().follow = &rider;

    rider.setActive(true);
    return player;
}

// Links player to camera in this direction alone. Calling it again would add a second component
// and leave the player pointing at the newer one.
CameraFollow& RiderTemplates::followWith(GameObject& camera, Player& player) {
    CameraFollow& follow = camera.addComponent<CameraFollow>();
    player.follow = &follow;
    return follow;
}

// The handlers hold the player by reference, so it must outlive this object. They are appended to
// lists, which leaves room for further listeners, but a second call would create another manager
// with its own set of moves.
SwipeManager& RiderTemplates::buildSwipes(engine::Engine& engine, Player& player) {
    GameObject& object = engine.scene().createObject("SwipeManager");
    SwipeManager& swipes = object.addComponent<SwipeManager>();
    swipes.OnSwipeLeft.push_back([&player] { player.moveLeft(); });
    swipes.OnSwipeRight.push_back([&player] { player.moveRight(); });
    swipes.OnSwipeUp.push_back([&player] { player.moveUp(); });
    swipes.OnSwipeDown.push_back([&player] { player.moveDown(); });
    return swipes;
}

// The area is returned so the caller can hide it or adjust it; starting the run is left to the
// component on it, and no callback is attached here.
GameObject& RiderTemplates::buildStartArea(engine::Engine& engine) {
    GameObject& canvas = engine.scene().createObject("StartCanvas");
    canvas.addComponent<engine::Canvas>();
    GameObject& area = engine.scene().createObject("StartArea", &canvas);
    area.addComponent<engine::UiButton>();
    area.addComponent<StartGameOnMouseDown>();
    return area;
}

}  // namespace game
