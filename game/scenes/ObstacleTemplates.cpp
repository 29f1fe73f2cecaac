// Silhouettes tell the move: walls and props that fill the lane are tall and solid; what must
// be jumped is knee-high; what must be crouched under is a bar or string at head height with
// open space below; ramps slope up to a flat top. Slot 0 of an obstacle is its front at z 0.
#include "game/scenes/ObstacleTemplates.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/TemplateLibrary.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "game/scenes/ObstacleBehaviours.hpp"
#include "game/scenes/ObstacleCatalogue.hpp"
#include "game/scenes/ShapeKit.hpp"

namespace game {
namespace {

using engine::GameObject;
using engine::ShapeKind;
using K = ShapeKit;

// Half of it, 0.9, is the lane's edge. Posts and ramp sides below are placed around that x as
// plain numbers, so a new width means adjusting those too.
constexpr float laneWidth = 1.8f;

void wallLook(GameObject& l, const Palette& p) {
    K::box(l, p.wall, {0, 1.5f, 0.3f}, {laneWidth, 3.0f, 0.6f});
    K::box(l, p.trim, {0, 3.05f, 0.3f}, {laneWidth + 0.1f, 0.15f, 0.7f});
    K::shape(l, "Arch", ShapeKind::Box, p.wallDark, {0, 1.2f, -0.02f}, {0.8f, 1.6f, 0.05f});
    K::crescent(l, p, {0, 2.4f, -0.05f}, 0.5f);
}

// The stone ends at y 0.74 and the strip runs from there to 0.80, the top of the low volume that
// addVolumes gives this number. The strip is 0.02 deeper than the stone, so their front faces do
// not coincide and flicker.
void lowLook(GameObject& l, const Palette& p) {
    K::box(l, p.stone, {0, 0.37f, 0.2f}, {laneWidth, 0.74f, 0.4f});
    K::box(l, p.danger, {0, 0.77f, 0.2f}, {laneWidth, 0.06f, 0.42f});
}

void highLook(GameObject& l, const Palette& p) {
    for (float x : {-0.85f, 0.85f}) K::shape(l, "Post", ShapeKind::Cylinder, p.wood, {x, 1.3f, 0.1f}, {0.15f, 2.6f, 0.15f});
    K::box(l, p.cloth, {0, 2.0f, 0.1f}, {laneWidth, 0.7f, 0.12f});
    K::lantern(l, p, {0, 1.5f, 0.0f}, 0.6f);
}

void obstacleLook(int n, GameObject& l, const Palette& p) {
    switch (n) {
        case 0: wallLook(l, p); break;
        case 1: lowLook(l, p); break;
        case 2: highLook(l, p); break;
        case 3:
            for (float x : {-0.85f, 0.85f}) K::box(l, p.wallDark, {x, 1.5f, 0.2f}, {0.2f, 3.0f, 0.4f});
            K::box(l, p.metal, {0, 1.2f, 0.2f}, {laneWidth - 0.3f, 2.2f, 0.1f});
            break;
        case 4:
            // The tilt raises the far end. Of the 4.6 length, 4.6 x cos 33 = 3.86 lies along the
            // track and 4.6 x sin 33 = 2.5 is rise, so the middle of the board runs from y -0.5 at
            // z 0.07 to y 2.0 at z 3.93. The low end is sunk into the ground and leaves no step.
            K::shape(l, "Slope", ShapeKind::Box, p.wood, {0, 0.75f, 2.0f}, {laneWidth, 0.15f, 4.6f}, {-33.0f, 0, 0});
            for (float x : {-0.9f, 0.9f}) K::box(l, p.woodDark, {x, 0.6f, 2.0f}, {0.1f, 0.3f, 4.0f}, {-33.0f, 0, 0});
            break;
        case 5: case 27:
            K::box(l, n == 5 ? p.wood : p.cloth, {0, 1.4f, 3.0f}, {laneWidth, 2.8f, 6.0f});
            K::box(l, n == 5 ? p.woodDark : p.clothAlt, {0, 2.9f, 3.0f}, {laneWidth + 0.1f, 0.2f, 6.1f});
            for (float z : {0.8f, 5.2f})
                for (float x : {-0.7f, 0.7f}) K::shape(l, "Wheel", ShapeKind::Cylinder, p.woodDark, {x * 1.3f, 0.45f, z}, {0.9f, 0.15f, 0.9f}, {0, 0, 90});
            K::lantern(l, p, {0, 3.3f, 0.3f}, 0.5f);
            break;
        case 6: case 28:
            K::box(l, n == 6 ? p.wood : p.clothAlt, {0, 1.1f, 1.5f}, {laneWidth, 1.6f, 3.0f});
            // Cylinders stand along y, so 90 degrees about x lays the canopy along the track: its
            // 2.8 becomes length, z 0.1 to 2.9, and its 1.2 becomes height, y 1.4 to 2.6. Trunks
            // and ropes turn 90 degrees about z instead, to lie across the lane.
            K::shape(l, "Canopy", ShapeKind::Cylinder, p.cloth, {0, 2.0f, 1.5f}, {laneWidth, 2.8f, 1.2f}, {90, 0, 0});
            for (float z : {0.5f, 2.5f}) K::shape(l, "Wheel", ShapeKind::Torus, p.woodDark, {-0.95f, 0.45f, z}, {0.9f, 0.2f, 0.9f}, {0, 0, 90});
            K::lantern(l, p, {0.7f, 2.4f, 0.0f}, 0.5f);
            break;
        case 7:
            K::shape(l, "Belly", ShapeKind::Sphere, p.clothAlt, {0, 0.4f, 0.3f}, {0.8f, 0.8f, 0.8f});
            K::shape(l, "Neck", ShapeKind::Cylinder, p.clothAlt, {0, 0.85f, 0.3f}, {0.3f, 0.3f, 0.3f});
            K::shape(l, "Band", ShapeKind::Torus, p.cloth, {0, 0.45f, 0.3f}, {0.82f, 0.1f, 0.82f});
            break;
        case 8:
            // Three hens 0.55 wide at steps of 0.6 span x -0.875 to 0.875, almost the whole lane,
            // which agrees with the single lane-wide box they get.
            for (float x : {-0.6f, 0.0f, 0.6f}) {
                K::shape(l, "Hen", ShapeKind::Sphere, p.wall, {x, 0.35f, 0.3f}, {0.55f, 0.7f, 0.6f});
                K::shape(l, "Comb", ShapeKind::Cone, p.danger, {x, 0.75f, 0.15f}, {0.14f, 0.16f, 0.14f});
            }
            break;
        case 9:
            K::shape(l, "Hen", ShapeKind::Sphere, p.wall, {0, 0.35f, 0.3f}, {0.6f, 0.55f, 0.7f});
            K::shape(l, "Comb", ShapeKind::Cone, p.danger, {0, 0.75f, 0.1f}, {0.15f, 0.2f, 0.15f});
            break;
        case 10:
            K::shape(l, "Trunk", ShapeKind::Cylinder, p.woodDark, {0, 0.4f, 0.3f}, {0.8f, laneWidth, 0.8f}, {0, 0, 90});
            break;
        case 11:
            for (float y : {0.22f, 0.62f}) K::shape(l, "Trunk", ShapeKind::Cylinder, p.wood, {0, y, 0.3f}, {0.4f, laneWidth, 0.4f}, {0, 0, 90});
            break;
        case 12:
            for (float x : {-0.85f, 0.85f}) K::shape(l, "Stand", ShapeKind::Cylinder, p.woodDark, {x, 1.2f, 0.2f}, {0.3f, 2.4f, 0.3f});
            // At 0.5 thick the trunk covers y 1.85 to 2.35, inside the high volume of 1.6 to 2.7,
            // so the space seen below it is open down to the ground.
            K::shape(l, "Trunk", ShapeKind::Cylinder, p.wood, {0, 2.1f, 0.2f}, {0.5f, laneWidth + 0.4f, 0.5f}, {0, 0, 90});
            break;
        case 13:
            K::shape(l, "Stem", ShapeKind::Cylinder, p.wood, {0, 2.0f, 0.3f}, {0.45f, 4.0f, 0.45f});
            for (float a : {0.0f, 72.0f, 144.0f, 216.0f, 288.0f})
                K::shape(l, "Frond", ShapeKind::Box, p.leaf, {0, 4.0f, 0.3f}, {2.4f, 0.08f, 0.45f}, {0, a, -18});
            for (float x : {-0.25f, 0.25f}) K::shape(l, "Dates", ShapeKind::Sphere, p.lantern, {x, 3.6f, 0.1f}, {0.3f, 0.45f, 0.3f});
            K::shape(l, "Sand", ShapeKind::Sphere, p.sandDark, {0, 0.2f, 0.3f}, {laneWidth, 0.6f, 1.0f});
            break;
        case 14:
            K::shape(l, "Stone", ShapeKind::Sphere, p.stone, {0, 0.9f, 0.8f}, {1.7f, 1.7f, 1.7f});
            break;
        case 15:
            K::shape(l, "Tent", ShapeKind::Cone, p.cloth, {0, 1.3f, 1.0f}, {laneWidth, 2.6f, 2.0f});
            // Shares the tent's tip at y 2.6 and starts at y 1.0. There the tent has narrowed to
            // 1.6 / 2.6 = 0.62 of its base, while the stripe is 0.7 of it, so the stripe stands
            // out from the cloth instead of vanishing inside.
            K::shape(l, "Stripe", ShapeKind::Cone, p.wall, {0, 1.8f, 1.0f}, {laneWidth * 0.7f, 1.6f, 1.4f});
            K::shape(l, "Pole", ShapeKind::Cylinder, p.gold, {0, 2.8f, 1.0f}, {0.06f, 0.6f, 0.06f});
            break;
        case 16:
            K::shape(l, "Body", ShapeKind::Sphere, p.sandDark, {0, 1.5f, 1.0f}, {0.9f, 1.0f, 2.0f});
            K::shape(l, "Hump", ShapeKind::Sphere, p.sandDark, {0, 2.1f, 1.0f}, {0.7f, 0.8f, 0.9f});
            K::shape(l, "Neck", ShapeKind::Cylinder, p.sandDark, {0, 2.1f, -0.1f}, {0.3f, 1.2f, 0.3f}, {-30, 0, 0});
            K::shape(l, "Head", ShapeKind::Sphere, p.sandDark, {0, 2.7f, -0.5f}, {0.35f, 0.35f, 0.6f});
            for (float x : {-0.3f, 0.3f})
                for (float z : {0.4f, 1.6f}) K::shape(l, "Leg", ShapeKind::Cylinder, p.sandDark, {x, 0.6f, z}, {0.15f, 1.2f, 0.15f});
            K::shape(l, "Saddle", ShapeKind::Box, p.cloth, {0, 2.0f, 1.3f}, {1.0f, 0.2f, 0.6f});
            break;
        case 17:
            K::shape(l, "Hull", ShapeKind::Box, p.wood, {0, 0.6f, 1.5f}, {laneWidth, 1.0f, 3.0f});
            // Turning the cone -90 degrees about x points its tip at the rider. It spans z -0.8 to
            // 0.2 and so overlaps the hull, which begins at z 0, without a gap.
            K::shape(l, "Bow", ShapeKind::Cone, p.wood, {0, 0.7f, -0.3f}, {laneWidth, 1.0f, 0.8f}, {-90, 0, 0});
            K::shape(l, "Mast", ShapeKind::Cylinder, p.woodDark, {0, 2.6f, 1.5f}, {0.12f, 3.2f, 0.12f});
            K::shape(l, "Sail", ShapeKind::Quad, p.wall, {0.4f, 2.8f, 1.5f}, {0.9f, 2.2f, 1.0f}, {0, 90, 0});
            K::lantern(l, p, {0, 1.5f, 0.2f}, 0.5f);
            break;
        case 18:
            K::shape(l, "Splash", ShapeKind::Torus, p.water, {0, 0.05f, 0.3f}, {1.2f, 0.15f, 1.2f});
            K::shape(l, "Fish", ShapeKind::Sphere, p.clothAlt, {0, 0.5f, 0.3f}, {0.35f, 0.6f, 0.9f}, {30, 0, 0});
            K::shape(l, "Tail", ShapeKind::Cone, p.gold, {0, 0.25f, 0.75f}, {0.3f, 0.3f, 0.1f}, {120, 0, 0});
            break;
        case 19:
            K::shape(l, "Fish", ShapeKind::Sphere, p.clothAlt, {0, 0.8f, 0.5f}, {1.6f, 1.3f, 0.9f});
            K::shape(l, "Fin", ShapeKind::Cone, p.clothAlt, {0, 1.6f, 0.5f}, {0.2f, 0.6f, 0.5f});
            K::shape(l, "Tail", ShapeKind::Cone, p.clothAlt, {0.9f, 0.8f, 0.5f}, {0.7f, 0.5f, 0.2f}, {0, 0, 90});
            break;
        case 20:
            for (float x : {-0.9f, 0.9f}) K::shape(l, "Post", ShapeKind::Cylinder, p.woodDark, {x, 1.4f, 0.1f}, {0.15f, 2.8f, 0.15f});
            for (float y : {1.9f, 2.3f}) K::shape(l, "Rope", ShapeKind::Cylinder, p.sandDark, {0, y, 0.1f}, {0.08f, laneWidth, 0.08f}, {0, 0, 90});
            for (float x : {-0.5f, 0.0f, 0.5f}) K::box(l, p.wood, {x, 2.1f, 0.1f}, {0.3f, 0.35f, 0.08f});
            break;
        case 21:
            for (float x : {-0.6f, -0.2f, 0.2f, 0.6f}) K::shape(l, "Reed", ShapeKind::Cone, p.leaf, {x, 0.4f, 0.3f}, {0.3f, 0.8f, 0.3f});
            break;
        case 22:
            K::shape(l, "Wheel", ShapeKind::Torus, p.wood, {0, 1.6f, 0.8f}, {3.0f, 0.2f, 3.0f}, {0, 0, 90});
            for (float a : {0.0f, 45.0f, 90.0f, 135.0f})
                K::box(l, p.woodDark, {0, 1.6f, 0.8f}, {0.2f, 3.0f, 0.25f}, {a, 0, 0});
            K::box(l, p.stone, {0, 0.4f, 0.8f}, {laneWidth, 0.8f, 1.6f});
            break;
        case 23:
            // Lying across the lane at 0.75 thick, the log reaches y 0.775, just under its 0.8
            // high volume. The fire over it is not drawn here but added by finish.
            K::shape(l, "Log", ShapeKind::Cylinder, p.woodDark, {0, 0.4f, 0.3f}, {0.75f, laneWidth, 0.75f}, {0, 0, 90});
            K::shape(l, "Moss", ShapeKind::Sphere, p.leaf, {0.4f, 0.5f, 0.3f}, {0.4f, 0.2f, 0.4f});
            break;
        case 24:
            K::shape(l, "Basket", ShapeKind::Cylinder, p.wood, {0, 0.35f, 0.3f}, {1.1f, 0.7f, 1.1f});
            K::shape(l, "Rim", ShapeKind::Torus, p.woodDark, {0, 0.7f, 0.3f}, {1.15f, 0.12f, 1.15f});
            for (float x : {-0.2f, 0.2f}) K::shape(l, "Orange", ShapeKind::Sphere, p.lantern, {x, 0.75f, 0.3f}, {0.3f, 0.3f, 0.3f});
            break;
        case 25:
            for (float x : {-0.85f, 0.85f}) K::box(l, p.wall, {x, 1.3f, 0.2f}, {0.3f, 2.6f, 0.4f});
            K::box(l, p.wall, {0, 2.6f, 0.2f}, {laneWidth + 0.3f, 0.9f, 0.4f});
            K::shape(l, "Dome", ShapeKind::Sphere, p.trim, {0, 3.1f, 0.2f}, {0.8f, 0.6f, 0.4f});
            K::crescent(l, p, {0, 3.7f, 0.0f}, 0.4f);
            K::lantern(l, p, {0, 1.9f, 0.0f}, 0.5f);
            break;
        case 26:
            K::box(l, p.woodDark, {0, 0.6f, 1.5f}, {laneWidth, 1.2f, 3.0f});
            K::box(l, p.cloth, {0, 2.6f, 1.5f}, {laneWidth + 0.2f, 0.12f, 3.2f}, {0, 0, 6});
            for (float z : {0.2f, 2.8f})
                for (float x : {-0.85f, 0.85f}) K::shape(l, "Pole", ShapeKind::Cylinder, p.wood, {x, 1.3f, z}, {0.1f, 2.6f, 0.1f});
            for (float x : {-0.5f, 0.0f, 0.5f}) K::shape(l, "Fruit", ShapeKind::Sphere, p.lantern, {x, 1.35f, 0.6f}, {0.35f, 0.3f, 0.35f});
            break;
        case 29:
            K::shape(l, "Jar", ShapeKind::Sphere, p.wood, {0, 0.45f, 0.3f}, {0.7f, 0.9f, 0.7f});
            K::shape(l, "Lip", ShapeKind::Torus, p.woodDark, {0, 0.9f, 0.3f}, {0.35f, 0.15f, 0.35f});
            break;
        case 30:
            K::box(l, p.trim, {0, 1.0f, 1.0f}, {laneWidth, 2.0f, 2.0f});
            K::shape(l, "Pot", ShapeKind::Cone, p.gold, {0, 2.4f, 1.0f}, {0.6f, 0.8f, 0.6f});
            K::shape(l, "Steam", ShapeKind::Sphere, p.wall, {0, 3.1f, 1.0f}, {0.5f, 0.5f, 0.5f}, {}, 0.2f);
            break;
        case 31:
            for (float x : {-0.9f, 0.9f}) K::shape(l, "Post", ShapeKind::Cylinder, p.woodDark, {x, 1.5f, 0.1f}, {0.12f, 3.0f, 0.12f});
            K::box(l, p.woodDark, {0, 2.4f, 0.15f}, {laneWidth + 0.2f, 0.4f, 0.12f});
            K::shape(l, "String", ShapeKind::Cylinder, p.gold, {0, 2.2f, 0.1f}, {0.04f, laneWidth, 0.04f}, {0, 0, 90});
            for (float x : {-0.55f, 0.0f, 0.55f}) K::lantern(l, p, {x, 1.95f, 0.1f}, 0.45f);
            break;
        default: break;
    }
}

// Where the deadly part is, and how the models are named and tagged for the revive clearing.
void addVolumes(int n, GameObject& root, const std::string& tag) {
    // onRoot passes no tag, while child gives the new object the template's tag. Parts that need
    // another tag call volumeChild directly.
    auto onRoot = [&](glm::vec3 center, glm::vec3 size) { K::volume(root, center, size); };
    auto child = [&](const std::string& name, glm::vec3 center, glm::vec3 size) { K::volumeChild(root, name, tag, center, size); };
    // Boxes shared by several cases. low ends at y 0.8, to be jumped; high starts at y 1.6, to be
    // crouched under; full spans y 0 to 3.0 and leaves room for neither.
    const glm::vec3 low{laneWidth, 0.8f, 0.6f}, lowAt{0, 0.4f, 0.3f};
    const glm::vec3 high{laneWidth, 1.1f, 0.4f}, highAt{0, 2.15f, 0.2f};
    const glm::vec3 full{laneWidth, 3.0f, 0.8f}, fullAt{0, 1.5f, 0.4f};
    // Long bodies push a rider who changes lane into their flank back to the lane it came from:
    // a bumper a little wider than the body on each side, behind the deadly front.
    auto bumpers = [&](float height, float fromZ, float toZ) {
        // The centre offset of 0.9 + 0.15 and the width of 0.3 put the right bumper at x 0.9 to
        // 1.2, touching the body's side without entering the lane. For the cart, z 0.4 to 3.0
        // gives centre 1.7 and depth 2.6.
        for (int side : {-1, 1})
            K::volumeChild(root, side < 0 ? "BumperLeft" : "BumperRight", side < 0 ? "Obstacle_LeftSide" : "Obstacle_RightSide",
                           {side * (laneWidth * 0.5f + 0.15f), height * 0.5f, (fromZ + toZ) * 0.5f}, {0.3f, height, toZ - fromZ});
    };
    // Bumpers have a switch of their own because their grouping goes by body length, not by the
    // deadly box below. Their ranges start at 0.3 or 0.4 rather than 0, so a rider running into
    // the front does not meet a bumper first.
    switch (n) {
        case 6: case 28: bumpers(2.4f, 0.4f, 3.0f); break;
        case 5: case 27: bumpers(2.4f, 0.3f, 6.0f); break;
        case 15: case 16: case 22: case 30: bumpers(2.4f, 0.4f, 2.0f); break;
        case 17: case 26: bumpers(2.4f, 0.4f, 3.0f); break;
        default: break;
    }
    switch (n) {
        // The extra depth is added without moving the centre, so it grows 0.6 both ways: for tent,
        // camel and boat the box is 2.0 deep and runs from z -0.6 to 1.4.
        case 0: case 15: case 16: case 17: case 22: onRoot(fullAt, full + glm::vec3(0, 0, n == 0 ? 0.0f : 1.2f)); break;
        case 1: case 8: case 21: case 23: onRoot(lowAt, low); break;
        case 2: case 20: case 25: onRoot(highAt, high); break;
        case 3: {
            GameObject& bar = K::group(root, "Bar");
            K::volumeChild(bar, "UpDownAnim", tag, fullAt, full);
            break;
        }
        case 4:
            // The climbable box and the two sides carry tags of their own, so riding up and
            // running in from the side are told apart. The side strips are 0.1 wide at x -1.0 and
            // 1.0, just beyond the lane's edge at 0.9, so a rider who stays in the lane passes
            // between them.
            K::volumeChild(root, "RampSurface", "Ground_MoveUp", {0, 0.8f, 2.0f}, {laneWidth, 1.6f, 4.0f});
            for (float x : {-1.0f, 1.0f}) K::volumeChild(root, "AvoidRamp", "Obstacle_Avoid", {x, 0.6f, 2.0f}, {0.1f, 1.2f, 4.0f});
            break;
        case 5: case 27:
            root.setName(n == 5 ? "obstacle-avoid-deck" : "obstacle-avoid-wagon");
            // Deadly for just the first 0.3 of the body, since a rider on top must be able to
            // travel its length. The top below is 9.0 long about z 1.5, so it runs from -3.0 to
            // 6.0, half of that reach back lying over the ramp's upper 2.0 to 4.0 if the ramp
            // starts 4 units ahead.
            onRoot({0, 1.2f, 0.15f}, {laneWidth, 2.4f, 0.3f});
            // The top reaches back over the upper half of a ramp in front, so a rider still
            // climbing lands on it before the climb would give up at the ramp's height.
            K::volumeChild(root, "Top", "GroundUp", {0, 2.9f, 1.5f}, {laneWidth, 0.3f, 9.0f});
            break;
        case 6: case 28:
            root.setName(n == 6 ? "obstacle-avoid-cart" : "obstacle-avoid-wagon-moving");
            // Unlike the deck, the whole 3.0 length is deadly and there is no "GroundUp" child, so
            // this body offers no roof to ride on.
            onRoot({0, 1.2f, 1.5f}, {laneWidth, 2.4f, 3.0f});
            break;
        case 7: child("Vase", lowAt, low); break;
        case 9: child("Hen", lowAt, low); break;
        case 10: case 11: child("Trunk", lowAt, low); break;
        case 12: child("Trunk", highAt, high); break;
        case 13: {
            GameObject& palm = K::group(root, "Palm");
            // The volume sits one level deeper than in the other cases here, so its parent is the
            // "Palm" group and the root is its grandparent. Despite the name it covers the stem as
            // well, y 0 to 4.0.
            K::volumeChild(palm, "Dates", tag, {0, 2.0f, 0.3f}, {laneWidth, 4.0f, 0.8f});
            break;
        }
        case 14: child("Stone", {0, 0.9f, 0.8f}, {laneWidth, 1.8f, 1.6f}); break;
        case 18: child("Obstacle_Fish", lowAt, low); break;
        case 19: child("Obstacle_FishleftRight", {0, 0.8f, 0.5f}, {laneWidth, 1.6f, 1.0f}); break;
        case 24: child("Basket", lowAt, low); break;
        case 26: onRoot({0, 1.3f, 1.5f}, {laneWidth, 2.6f, 3.0f}); break;
        case 29: child("Jar", lowAt, low); break;
        case 30:
            // Two boxes stacked without a gap: the counter up to y 2.0, then a shorter one, z 0.5
            // to 1.5, around pot and flame from 2.0 to 3.2.
            onRoot({0, 1.0f, 1.0f}, {laneWidth, 2.0f, 2.0f});
            child("Coffee PS", {0, 2.6f, 1.0f}, {laneWidth, 1.2f, 1.0f});
            break;
        case 31:
            onRoot(highAt, high);
            child("Particle System", {0, 2.7f, 0.1f}, {laneWidth, 0.4f, 0.3f});
            break;
        default: break;
    }
}

}  // namespace

// Registers one builder per catalogue row. The builder captures the number and its own copy of the
// tag by value, so it stays usable after the loop has moved on. Number 23 shows the static path:
// build returns false, a FireObstacle is added, the log is drawn, the low box goes on the root,
// and finish adds the flames.
void ObstacleTemplates::registerAll(engine::TemplateLibrary& templates) {
    for (const ObstacleKind& kind : ObstacleCatalogue::kinds()) {
        const int n = kind.number;
        const std::string tag(kind.tag);
        templates.add(std::string(kind.templateName), tag, [n, tag](GameObject& root) {
            if (ObstacleBehaviours::build(n, tag, root)) return;
            // The component comes before the looks because obstacleLooks needs it as an argument;
            // the later steps rely on this order too.
            Skinable& skinable = ObstacleBehaviours::addObstacle(n, root);
            K::obstacleLooks(root, skinable, [n](GameObject& look, const Palette& p) { obstacleLook(n, look, p); });
            addVolumes(n, root, tag);
            // Has to follow obstacleLooks, since it reads the skins and looks up the component
            // that addObstacle put on the root.
            ObstacleBehaviours::finish(n, root);
        });
    }
}

}  // namespace game
