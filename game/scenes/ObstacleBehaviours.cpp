// Object names and tags follow the revive clearing: a deadly volume whose rule clears its
// parent is a direct child of the template's root, and the moving bar "UpDownAnim" is child 0
// of a look, so its grandparent is the root. Moving parts that the rider can hit carry their
// own volume; where the part only rises, falls or swims aside, the volume stays put on the
// root where the part ends up.
#include "game/scenes/ObstacleBehaviours.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/fx/ParticleSystem.hpp"
#include "engine/physics/Body.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "game/items/AnimatedFishObstacle.hpp"
#include "game/items/AnimatedFishObstacle13.hpp"
#include "game/items/DropDownObstacle.hpp"
#include "game/items/FireObstacle.hpp"
#include "game/items/MovingElement.hpp"
#include "game/items/ObstacleCoffeePot.hpp"
#include "game/items/ObstacleDoubleDoor.hpp"
#include "game/items/ObstacleMoveHorizontal.hpp"
#include "game/items/QuestObstacle.hpp"
#include "game/items/RaampContBoatCoins.hpp"
#include "game/items/RandomWagon.hpp"
#include "game/items/RollingStoneObstacle.hpp"
#include "game/items/ThrowMultipleObstaclesOnCollision.hpp"
#include "game/items/ThrowObstacleOnCollision.hpp"
#include "game/items/ThrowableObstacle.hpp"
#include "game/items/UpDownAnimatedObstacle.hpp"
#include "game/scenes/ShapeKit.hpp"

#include <memory>

namespace game {
namespace {

using engine::GameObject;
using engine::ShapeKind;
using K = ShapeKit;

// ObstacleTemplates.cpp has its own copy of this value. Change both together, or looks and hit
// boxes stop agreeing on how wide a lane is.
constexpr float laneWidth = 1.8f;

// These values are the catalogue's template numbers, so a row renumbered there must be followed
// here. The enum is unscoped so that its names work as case labels for a plain int.
enum Number {
    FullWall = 0, WallDownUp = 3, RampCont = 5, MovingCart = 6, Vase = 7, RollingStone = 14, LeapingFish = 18,
    SwimmingFish = 19, WaterWheel = 22, Log = 23, Basket = 24, WagonRoof = 27, MovingWagon = 28, Jar = 29,
    CoffeeStand = 30
};

// The marker has its own tag, so touching it is told apart from touching the deadly part. Callers
// keep its address in questObstacle and place it behind or above the danger, where a rider gets to
// after passing it.
GameObject& marker(GameObject& root, MissionID mission, const glm::vec3& center, const glm::vec3& size) {
    GameObject& object = K::volumeChild(root, "QuestMarker", "Quest_Obstacle", center, size);
    object.addComponent<QuestObstacle>(mission);
    return object;
}

// speed and size are upper limits; the lower ones are 60 percent of them. The log's flames pass
// speed 2.0 and size 0.35, so their speeds run from 1.2 to 2.0 and their sizes from 0.21 to 0.35.
engine::ParticleSystem& effect(GameObject& parent, const std::string& name, const glm::vec3& at, const glm::vec4& color,
                               float rate, float speed, float size) {
    GameObject& object = K::group(parent, name, at);
    engine::ParticleEmitter emitter;
    emitter.ratePerSecond = rate;
    emitter.lifetimeMin = 0.5f;
    emitter.lifetimeMax = 1.0f;
    emitter.speedMin = speed * 0.6f;
    emitter.speedMax = speed;
    emitter.sizeMin = size * 0.6f;
    emitter.sizeMax = size;
    emitter.startColor = color;
    emitter.radius = 0.4f;
    emitter.endSizeFactor = 0.3f;
    return object.addComponent<engine::ParticleSystem>(emitter);
}

// The deadly volume sits on the root at z 0.1 to 0.5 and the mission marker at z 0.45 to 0.75, so
// a rider coming from the front meets the door before the marker.
void doubleDoor(GameObject& root, const std::string& tag) {
    auto& door = root.addComponent<ObstacleDoubleDoor>();
    K::obstacleLooks(root, door, [](GameObject& look, const Palette& p) {
        for (float side : {-1.0f, 1.0f}) {
            // Each leaf hangs from a group at the lane's edge, so turning the group swings the
            // leaf about its outer edge. On the right the hinge is at x 0.9 and the 0.9 wide leaf
            // is centred 0.45 inwards, so it covers 0 to 0.9 and meets the left leaf in the
            // middle.
            GameObject& hinge = K::group(look, side < 0 ? "LeftDoor" : "RightDoor", {side * laneWidth * 0.5f, 0, 0.3f});
            K::box(hinge, p.wood, {-side * laneWidth * 0.25f, 1.3f, 0}, {laneWidth * 0.5f, 2.6f, 0.12f});
            K::shape(hinge, "Knob", ShapeKind::Sphere, p.gold, {-side * laneWidth * 0.42f, 1.3f, -0.08f}, glm::vec3(0.1f));
            K::shape(hinge, "Star", ShapeKind::Sphere, p.lanternGlow, {-side * laneWidth * 0.25f, 2.0f, -0.08f}, glm::vec3(0.18f), {}, p.lampGlow);
        }
        for (float x : {-1.0f, 1.0f}) K::box(look, p.wall, {x * (laneWidth * 0.5f + 0.15f), 1.6f, 0.3f}, {0.3f, 3.2f, 0.5f});
        K::box(look, p.wall, {0, 3.0f, 0.3f}, {laneWidth + 0.6f, 0.5f, 0.5f});
        K::crescent(look, p, {0, 3.6f, 0.2f}, 0.5f);
    });
    root.setTag(tag);
    K::volume(root, {0, 1.3f, 0.3f}, {laneWidth, 2.6f, 0.4f});
    door.questObstacle = &marker(root, MissionID::GoThroughOpenDoor, {0, 1.3f, 0.6f}, {laneWidth, 2.6f, 0.3f});
}

void bobbingBar(GameObject& root, const std::string& tag) {
    auto& bar = root.addComponent<UpDownAnimatedObstacle>();
    K::obstacleLooks(root, bar, [&tag](GameObject& look, const Palette& p) {
        // Made before the posts, because it has to be the look's first child. The volume is
        // centred on the object, which is moved afterwards, so the hit box and both bar boxes
        // travel together when the height changes.
        GameObject& moving = K::volumeChild(look, "UpDownAnim", tag, {0, 0, 0}, {laneWidth, 0.35f, 0.3f});
        moving.transform().setLocalPosition({0, UpDownAnimatedObstacle::lowHeight, 0.2f});
        K::box(moving, p.metal, {0, 0, 0}, {laneWidth - 0.2f, 0.3f, 0.2f});
        K::box(moving, p.danger, {0, 0, -0.11f}, {laneWidth - 0.2f, 0.08f, 0.02f});
        for (float x : {-0.95f, 0.95f}) K::box(look, p.wallDark, {x, 1.5f, 0.2f}, {0.15f, 3.0f, 0.3f});
    });
    // Covering y 0 to 3, the marker is touched whether the rider goes over or under the bar. It
    // starts at z 0.55, past the bar's volume, which ends at 0.35.
    bar.questObstacle = &marker(root, MissionID::GoThroughUpDownObstacle, {0, 1.5f, 0.7f}, {laneWidth, 3.0f, 0.3f});
}

// A prop the rider knocks away: a body with a box that switches on when thrown.
engine::Body& prop(GameObject& parent, const std::string& name, const glm::vec3& at, const glm::vec3& box) {
    GameObject& object = K::group(parent, name, at);
    auto& body = object.addComponent<engine::Body>();
    // With gravity on, the prop would drop from its place before being hit; the top jar of the
    // stack waits at y 0.85.
    body.useGravity = false;
    object.addComponent<engine::TriggerVolume>(glm::vec3(0.0f), box).setEnabled(false);
    object.addComponent<ThrowableObstacle>();
    return body;
}

// Hit box and prop are separate: the tagged child stays put across the lane, and its thrower
// points at the prop's body. The looks are built under that body, not under the root, so they fly
// off with it.
void vase(GameObject& root, const std::string& tag) {
    auto& obstacle = root.addComponent<Obstacle>();
    GameObject& hit = K::volumeChild(root, "Vase", tag, {0, 0.45f, 0.3f}, {laneWidth, 0.9f, 0.6f});
    auto& thrower = hit.addComponent<ThrowObstacleOnCollision>();
    engine::Body& body = prop(root, "VaseProp", {0, 0, 0.3f}, {0.8f, 1.0f, 0.8f});
    thrower.vase = &body;
    K::obstacleLooks(body.gameObject(), obstacle, [](GameObject& look, const Palette& p) {
        K::shape(look, "Belly", ShapeKind::Sphere, p.clothAlt, {0, 0.4f, 0}, {0.8f, 0.8f, 0.8f});
        K::shape(look, "Neck", ShapeKind::Cylinder, p.clothAlt, {0, 0.85f, 0}, {0.3f, 0.3f, 0.3f});
        K::shape(look, "Band", ShapeKind::Torus, p.cloth, {0, 0.45f, 0}, {0.82f, 0.1f, 0.82f});
    });
}

// The thrower has to exist before the looks, because their builder fills its list. Here the bodies
// belong to the look: each run of the builder adds three, so two looks would leave six in the
// list.
void jarStack(GameObject& root, const std::string& tag) {
    auto& obstacle = root.addComponent<Obstacle>();
    GameObject& hit = K::volumeChild(root, "Jar", tag, {0, 0.5f, 0.3f}, {laneWidth, 1.0f, 0.6f});
    auto& thrower = hit.addComponent<ThrowMultipleObstaclesOnCollision>();
    K::obstacleLooks(root, obstacle, [&thrower](GameObject& look, const Palette& p) {
        const glm::vec3 places[] = {{-0.45f, 0.3f, 0.3f}, {0.45f, 0.3f, 0.3f}, {0, 0.85f, 0.3f}};
        for (const glm::vec3& at : places) {
            engine::Body& body = prop(look, "JarProp", at, {0.6f, 0.6f, 0.6f});
            K::shape(body.gameObject(), "Jar", ShapeKind::Sphere, p.wood, {0, 0, 0}, {0.55f, 0.6f, 0.55f});
            K::shape(body.gameObject(), "Lip", ShapeKind::Torus, p.woodDark, {0, 0.3f, 0}, {0.28f, 0.12f, 0.28f});
            thrower.objects.push_back(&body);
        }
    });
}

void rollingStone(GameObject& root, const std::string& tag) {
    auto& stone = root.addComponent<RollingStoneObstacle>();
    K::obstacleLooks(root, stone, [](GameObject& look, const Palette& p) {
        // The look is moved to the stone's centre and its parts sit at its origin, so rotating the
        // look spins the stone in place instead of swinging it about the ground point.
        look.transform().setLocalPosition({0, 0.9f, 0.8f});
        K::shape(look, "Stone", ShapeKind::Sphere, p.stone, {0, 0, 0}, glm::vec3(1.7f));
        K::shape(look, "Band", ShapeKind::Torus, p.sandDark, {0, 0, 0}, {1.72f, 0.1f, 1.72f}, {0, 0, 90});
    });
    K::volumeChild(root, "Stone", tag, {0, 0.9f, 0.8f}, {laneWidth, 1.8f, 1.6f});
}

void rollingWheel(GameObject& root, const std::string& tag) {
    auto& wheel = root.addComponent<ObstacleMoveHorizontal>();
    K::obstacleLooks(root, wheel, [](GameObject& look, const Palette& p) {
        look.transform().setLocalPosition({0, 1.0f, 0.8f});
        K::shape(look, "Rim", ShapeKind::Torus, p.wood, {0, 0, 0}, {1.9f, 0.2f, 1.9f}, {0, 0, 90});
        for (float a : {0.0f, 60.0f, 120.0f}) K::box(look, p.woodDark, {0, 0, 0}, {0.15f, 1.9f, 0.2f}, {a, 0, 0});
    });
    root.setTag(tag);
    // Narrower than the lane, x -0.5 to 0.5, and attached to the root, so it follows the root
    // wherever that is moved.
    K::volume(root, {0, 1.0f, 0.8f}, {1.0f, 2.0f, 1.8f});
}

void droppingBasket(GameObject& root, const std::string& tag) {
    auto& drop = root.addComponent<DropDownObstacle>();
    // The container begins at the component's startingPosition and the component keeps its
    // transform, so basket and rope move as one. The hit box is a child of the root instead and
    // covers y 0 to 0.8, where the basket stands once the container reaches the root's origin.
    GameObject& container = K::group(root, "FallContainer", drop.startingPosition);
    drop.fallContainer = &container.transform();
    K::obstacleLooks(container, drop, [](GameObject& look, const Palette& p) {
        K::shape(look, "Basket", ShapeKind::Cylinder, p.wood, {0, 0.35f, 0.3f}, {1.1f, 0.7f, 1.1f});
        K::shape(look, "Rim", ShapeKind::Torus, p.woodDark, {0, 0.7f, 0.3f}, {1.15f, 0.12f, 1.15f});
        for (float x : {-0.2f, 0.2f}) K::shape(look, "Orange", ShapeKind::Sphere, p.lantern, {x, 0.75f, 0.3f}, glm::vec3(0.3f));
        K::shape(look, "Rope", ShapeKind::Cylinder, p.sandDark, {0, 2.2f, 0.3f}, {0.04f, 3.0f, 0.04f});
    });
    K::volumeChild(root, "Basket", tag, {0, 0.4f, 0.3f}, {laneWidth, 0.8f, 0.6f});
}

void wagon(GameObject& root, const std::string& tag) {
    auto& wagon = root.addComponent<RandomWagon>();
    K::obstacleLooks(root, wagon, [](GameObject& look, const Palette& p) {
        const glm::vec4 tops[] = {p.cloth, p.clothAlt, p.trim};
        for (const glm::vec4& top : tops) {
            GameObject& visual = look.scene().createObject("Wagon", &look, false);
            K::box(visual, p.wood, {0, 1.4f, 3.0f}, {laneWidth, 2.8f, 6.0f});
            K::box(visual, top, {0, 2.9f, 3.0f}, {laneWidth + 0.1f, 0.2f, 6.1f});
            for (float z : {0.8f, 5.2f})
                for (float x : {-0.95f, 0.95f})
                    K::shape(visual, "Wheel", ShapeKind::Cylinder, p.woodDark, {x * 1.2f, 0.45f, z}, {0.9f, 0.15f, 0.9f}, {0, 0, 90});
            K::lantern(visual, p, {0, 3.3f, 0.3f}, 0.5f);
        }
    });
    root.setName("obstacle-avoid-wagon");
    root.setTag(tag);
    // Just the front is deadly, z 0 to 0.3. The roof is a separate child with its own tag at y
    // 2.75 to 3.05, so hitting the front and standing on top are told apart by tag.
    K::volume(root, {0, 1.2f, 0.15f}, {laneWidth, 2.4f, 0.3f});
    K::volumeChild(root, "Top", "GroundUp", {0, 2.9f, 3.0f}, {laneWidth, 0.3f, 6.0f});
}

void crossingFish(GameObject& root, const std::string& tag) {
    auto& fish = root.addComponent<AnimatedFishObstacle13>();
    // Turned so that the leap's y runs across the track towards +x.
    GameObject& pivot = K::group(root, "Pivot", {0, 0.6f, 0});
    // A turn of -90 degrees about z takes the pivot's (0, 1, 0) to (1, 0, 0). The bubbles and the
    // hit box hang on the root instead, so they are not turned with it.
    pivot.transform().setLocalEulerAngles({0, 0, -90});
    K::obstacleLooks(pivot, fish, [](GameObject& look, const Palette& p) {
        K::shape(look, "Fish", ShapeKind::Sphere, p.clothAlt, {0, 0, 0}, {0.9f, 0.7f, 1.5f});
        K::shape(look, "Tail", ShapeKind::Cone, p.clothAlt, {0, 0, 0.9f}, {0.5f, 0.6f, 0.2f}, {90, 0, 0});
        K::shape(look, "Eye", ShapeKind::Sphere, p.gold, {0.3f, 0.2f, -0.5f}, glm::vec3(0.12f), {}, 0.5f);
    });
    fish.bubbles = &effect(root, "Bubbles", {0, 0.1f, 0}, {0.8f, 0.95f, 1.0f, 0.7f}, 8.0f, 0.8f, 0.15f);
    K::volumeChild(root, "Obstacle_FishleftRight", tag, {0, 0.8f, 0.5f}, {laneWidth, 1.6f, 1.0f});
}

}  // namespace

// True means the template is complete, volumes included, and the caller stops there; false leaves
// the root untouched for the static path. Number 7 builds the vase and returns true, number 1
// returns false. A new case here therefore takes its number away from addObstacle, obstacleLook,
// addVolumes and finish.
bool ObstacleBehaviours::build(int number, const std::string& tag, GameObject& root) {
    switch (number) {
        case FullWall: doubleDoor(root, tag); return true;
        case WallDownUp: bobbingBar(root, tag); return true;
        case Vase: vase(root, tag); return true;
        case RollingStone: rollingStone(root, tag); return true;
        case SwimmingFish: crossingFish(root, tag); return true;
        case WaterWheel: rollingWheel(root, tag); return true;
        case Basket: droppingBasket(root, tag); return true;
        case WagonRoof: wagon(root, tag); return true;
        case Jar: jarStack(root, tag); return true;
        default: return false;
    }
}

// Returned as Skinable because obstacleLooks takes the component to go with the looks. The types
// must agree with finish, which fetches three of them by type and uses the pointers without a null
// check.
Skinable& ObstacleBehaviours::addObstacle(int number, GameObject& root) {
    switch (number) {
        case MovingCart: case MovingWagon: return root.addComponent<MovingElement>();
        case LeapingFish: return root.addComponent<AnimatedFishObstacle>();
        case Log: return root.addComponent<FireObstacle>();
        case CoffeeStand: return root.addComponent<ObstacleCoffeePot>();
        default: return root.addComponent<Obstacle>();
    }
}

// Runs last on the static path: the coffee stand walks the skins of its component, so its looks
// have to be built by then or no pot gets an animator.
void ObstacleBehaviours::finish(int number, GameObject& root) {
    switch (number) {
        case RampCont: {
            GameObject& row = root.scene().createObject("CoinRow", &root);
            row.addComponent<RaampContBoatCoins>();
            break;
        }
        case LeapingFish:
            root.getComponent<AnimatedFishObstacle>()->bubbles =
                &effect(root, "Bubbles", {0, 0.1f, 0.3f}, {0.8f, 0.95f, 1.0f, 0.7f}, 8.0f, 0.8f, 0.15f);
            break;
        case Log: {
            auto& fire = *root.getComponent<FireObstacle>();
            // Flames, glow and fire volume share this one object, so switching it through
            // particleSystemToShow affects the danger along with the picture. Its origin is at y
            // 0.5, so the volume covers 0.5 to 1.3, overlapping the top of the log's own 0 to 0.8.
            GameObject& flames = K::group(root, "Particle System", {0, 0.5f, 0.3f});
            effect(flames, "Flames", {0, 0, 0}, {1.0f, 0.55f, 0.15f, 1.0f}, 40.0f, 2.0f, 0.35f);
            K::shape(flames, "Glow", ShapeKind::Cone, {1.0f, 0.25f, 0.04f, 0.8f}, {0, 0.3f, 0}, {0.7f, 0.45f, 0.3f}, {}, 1.0f);
            K::volume(flames, {0, 0.4f, 0}, {laneWidth, 0.8f, 0.5f});
            flames.setTag("Obstacle_Fire");
            fire.particleSystemToShow = &flames;
            fire.questObstacle = &marker(root, MissionID::JumpOverFire, {0, 2.2f, 0.3f}, {laneWidth, 1.4f, 0.6f});
            break;
        }
        case CoffeeStand: {
            auto& pot = *root.getComponent<ObstacleCoffeePot>();
            static const std::shared_ptr<const engine::AnimatorController> pour = [] {
                auto controller = std::make_shared<engine::AnimatorController>();
                controller->state("Pour", 1.2f, true);
                return controller;
            }();
            for (const SkinData& look : pot.skins) K::group(*look.skin, "Pot").addComponent<engine::Animator>(pour);
            // Unlike the log's fire, this flame has no volume; the deadly part around it is the
            // child "Coffee PS" from addVolumes, y 2.0 to 3.2.
            GameObject& flame = K::group(root, "Flame", {0, 2.7f, 1.0f});
            effect(flame, "Flames", {0, 0, 0}, {1.0f, 0.6f, 0.2f, 1.0f}, 30.0f, 1.5f, 0.3f);
            pot.particleSystemToShow = &flame;
            pot.questObstacle = &marker(root, MissionID::JumpOverFlamingJar, {0, 3.4f, 1.0f}, {laneWidth, 1.0f, 2.0f});
            break;
        }
        default: break;
    }
}

}  // namespace game
