// Built in code from engine shapes only, like the game's templates; every shape kind appears
// and each piece carries a different obstacle so the track shows them all at once.
#include "app/demo/DemoScene.hpp"

#include "app/demo/DemoHud.hpp"
#include "app/demo/DemoRider.hpp"
#include "app/demo/DemoScroller.hpp"
#include "app/demo/DemoSounds.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/fx/ParticleSystem.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Shape.hpp"
#include "engine/sound/AudioSource.hpp"

#include <string>

namespace app {

namespace {

using engine::ShapeKind;

// Registers a scene whose builder puts together a camera, rider, music, HUD and track in code.
// buildDemo creates the objects and calls buildPiece for each track piece, which derives its
// obstacle, lane and houses from the index alone, so the track comes out the same each time.
// addShape makes one child object per shape, placed relative to its parent, so shapes follow when
// a piece or the rider moves. Motion is left to DemoRider and DemoScroller, which are handed the
// same lane width and piece length the track is built with.
constexpr float laneWidth = 2.2f;
// A multiple of 6, 4 and 2, the periods of the obstacles, house heights and lanterns, so the
// pattern carries on unbroken where piece 0 follows piece 23.
constexpr int pieceCount = 24;
constexpr float pieceLength = 10.0f;

engine::Shape& addShape(engine::Engine& engine, engine::GameObject& parent, const std::string& name, ShapeKind kind, glm::vec4 color,
                        glm::vec3 size, glm::vec3 position, glm::vec3 euler = glm::vec3(0.0f)) {
    engine::GameObject& object = engine.scene().createObject(name, &parent);
    object.transform().setLocalPosition(position);
    object.transform().setLocalEulerAngles(euler);
    // Returned so that callers can set what the arguments leave out, such as glow.
    return object.addComponent<engine::Shape>(kind, color, size);
}

// at is the centre of the glowing sphere; the cap and the ring are placed above and below it.
void addLantern(engine::Engine& engine, engine::GameObject& piece, glm::vec3 at, glm::vec4 color) {
    addShape(engine, piece, "LanternCap", ShapeKind::Cone, {0.55f, 0.38f, 0.12f, 1}, {0.35f, 0.25f, 0.35f}, at + glm::vec3(0, 0.32f, 0));
    addShape(engine, piece, "Lantern", ShapeKind::Sphere, color, {0.4f, 0.5f, 0.4f}, at).glow = 1.0f;
    addShape(engine, piece, "LanternRing", ShapeKind::Torus, {0.55f, 0.38f, 0.12f, 1}, {0.3f, 0.2f, 0.3f}, at - glm::vec3(0, 0.26f, 0));
}

void buildPiece(engine::Engine& engine, engine::GameObject& piece, int index) {
    const glm::vec4 sand{0.86f, 0.70f, 0.45f, 1};
    const glm::vec4 laneColor{0.78f, 0.58f, 0.36f, 1};
    // The ground's top is at -0.4 + 0.2 = -0.2, exactly where the lane strips begin; their tops,
    // at -0.1, are where the obstacles stand.
    addShape(engine, piece, "Ground", ShapeKind::Box, sand, {40.0f, 0.4f, pieceLength}, {0, -0.4f, 0});
    for (int lane = -1; lane <= 1; ++lane)
        addShape(engine, piece, "Lane", ShapeKind::Box, laneColor, {laneWidth - 0.2f, 0.1f, pieceLength - 0.3f},
                 {static_cast<float>(lane) * laneWidth, -0.15f, 0});

    // Index 7 gives 7 % 3 - 1 = 0, the middle lane, and 7 % 6 = 1, a pillar. As 6 is a multiple of
    // 3, each kind of obstacle keeps to one lane.
    const float x = static_cast<float>(index % 3 - 1) * laneWidth;
    switch (index % 6) {
    case 0:
        addShape(engine, piece, "Barrier", ShapeKind::Box, {0.70f, 0.20f, 0.22f, 1}, {laneWidth - 0.4f, 1.0f, 0.4f}, {x, 0.4f, 0});
        break;
    case 1:
        addShape(engine, piece, "Pillar", ShapeKind::Cylinder, {0.92f, 0.88f, 0.78f, 1}, {0.9f, 2.6f, 0.9f}, {x, 1.2f, 0});
        break;
    case 2:
        addShape(engine, piece, "Arch", ShapeKind::Torus, {0.20f, 0.55f, 0.50f, 1}, {laneWidth, 0.18f, laneWidth}, {x, 1.1f, 0},
                 {90, 0, 0});
        break;
    case 3:
        addShape(engine, piece, "Cone", ShapeKind::Cone, {0.95f, 0.55f, 0.15f, 1}, {0.8f, 1.2f, 0.8f}, {x, 0.5f, 0});
        break;
    case 4:
        addShape(engine, piece, "Dome", ShapeKind::Sphere, {0.30f, 0.45f, 0.75f, 1}, {1.4f, 1.4f, 1.4f}, {x, 0.5f, 0});
        break;
    default:
        // Five coins from z -4 to 4, two apart, turned 90 degrees about x to stand on edge.
        for (int c = 0; c < 5; ++c)
            addShape(engine, piece, "Coin", ShapeKind::Cylinder, {1.0f, 0.82f, 0.2f, 1}, {0.5f, 0.08f, 0.5f},
                     {x, 0.6f, -4.0f + 2.0f * static_cast<float>(c)}, {90, 0, 0})
                .glow = 0.8f;
        break;
    }

    // Houses on both sides with domes, and a string of lanterns every other piece.
    for (const float side : {-1.0f, 1.0f}) {
        // Heights run from 3 to 6. For index 1 the left house gets 3 + 7 % 4 = 6 and the right one
        // 3 + 10 % 4 = 5.
        const float h = 3.0f + static_cast<float>((index * 7 + (side > 0 ? 3 : 0)) % 4);
        const glm::vec4 wall = side > 0 ? glm::vec4(0.93f, 0.86f, 0.72f, 1) : glm::vec4(0.88f, 0.78f, 0.62f, 1);
        // Lowered by 0.2 so the base rests on the ground's top. The dome is centred on the roof,
        // which hides its lower half.
        addShape(engine, piece, "House", ShapeKind::Box, wall, {4.0f, h, 7.0f}, {side * 7.0f, h * 0.5f - 0.2f, 0});
        addShape(engine, piece, "HouseDome", ShapeKind::Sphere, {0.95f, 0.95f, 0.92f, 1}, {2.6f, 2.6f, 2.6f},
                 {side * 7.0f, h - 0.2f, 0});
        // The wall facing the track is at 7 - 2 = 5, so 4.98 puts the window just in front of it;
        // in the same plane the two would flicker.
        addShape(engine, piece, "Window", ShapeKind::Quad, {1.0f, 0.75f, 0.3f, 1}, {0.8f, 1.2f, 1}, {side * 4.98f, h * 0.5f, 1.5f},
                 {0, side > 0 ? -90.0f : 90.0f, 0})
            .glow = 0.6f;
    }
    if (index % 2 == 0) {
        const glm::vec4 colors[] = {{1.0f, 0.45f, 0.2f, 1}, {0.3f, 0.9f, 0.5f, 1}, {1.0f, 0.85f, 0.3f, 1}};
        for (int i = 0; i < 3; ++i) addLantern(engine, piece, {(static_cast<float>(i) - 1.0f) * laneWidth, 4.2f, 0}, colors[i]);
        // Turned about z to lie across the track. The lantern caps reach 4.2 + 0.32 + 0.125 =
        // 4.645, just touching the rope at 4.65.
        addShape(engine, piece, "Rope", ShapeKind::Cylinder, {0.35f, 0.25f, 0.15f, 1}, {0.05f, 9.0f, 0.05f}, {0, 4.65f, 0}, {0, 0, 90});
    }
}

void buildDemo(engine::Engine& engine) {
    engine::Scene& scene = engine.scene();
    // Starts from default values, so nothing set by an earlier scene carries over.
    engine.render().atmosphere = engine::Atmosphere{};

    engine::GameObject& cameraObject = scene.createObject("Main Camera");
    cameraObject.transform().setLocalPosition({0, 3.6f, -6.5f});
    cameraObject.transform().setLocalEulerAngles({14, 0, 0});
    cameraObject.addComponent<engine::Camera>();

    engine::GameObject& rider = scene.createObject("Rider");
    auto& riding = rider.addComponent<DemoRider>();
    riding.laneWidth = laneWidth;
    riding.chime = &rider.addComponent<engine::AudioSource>(demoChime());
    engine::GameObject& music = scene.createObject("Music");
    music.addComponent<engine::AudioSource>(demoDrone(), true, 0.6f).play();
    addShape(engine, rider, "Carpet", ShapeKind::Box, {0.75f, 0.12f, 0.28f, 1}, {1.3f, 0.08f, 1.9f}, {0, 0, 0});
    addShape(engine, rider, "CarpetTrim", ShapeKind::Box, {1.0f, 0.8f, 0.3f, 1}, {1.38f, 0.05f, 0.2f}, {0, 0.02f, -0.9f});
    addShape(engine, rider, "Body", ShapeKind::Cylinder, {0.2f, 0.45f, 0.6f, 1}, {0.5f, 0.8f, 0.5f}, {0, 0.45f, 0});
    addShape(engine, rider, "Head", ShapeKind::Sphere, {0.9f, 0.72f, 0.55f, 1}, {0.4f, 0.4f, 0.4f}, {0, 1.05f, 0});
    addShape(engine, rider, "Hat", ShapeKind::Cone, {0.7f, 0.1f, 0.15f, 1}, {0.35f, 0.3f, 0.35f}, {0, 1.3f, 0});
    addShape(engine, rider, "Shadow", ShapeKind::Quad, {0, 0, 0, 0.35f}, {1.5f, 2.0f, 1}, {0, -0.62f, 0}, {-90, 0, 0});

    // Gold sparks streaming back from the carpet towards the camera.
    engine::GameObject& trail = scene.createObject("Trail", &rider);
    trail.transform().setLocalPosition({0, 0.05f, -0.9f});
    // Turning -90 degrees about x takes up to -z, the side the camera is on.
    trail.transform().setLocalEulerAngles({-90, 0, 0});
    engine::ParticleEmitter sparks;
    sparks.ratePerSecond = 45.0f;
    sparks.lifetimeMin = 0.5f;
    sparks.lifetimeMax = 0.9f;
    sparks.speedMin = 3.0f;
    sparks.speedMax = 5.0f;
    sparks.sizeMin = 0.08f;
    sparks.sizeMax = 0.18f;
    sparks.startColor = {1.0f, 0.85f, 0.35f, 1.0f};
    sparks.coneAngleDegrees = 20.0f;
    sparks.radius = 0.4f;
    // Sparks already in the air stay on their own path when the rider changes lane.
    sparks.space = engine::ParticleSpace::World;
    trail.addComponent<engine::ParticleSystem>(sparks);

    scene.createObject("HUD").addComponent<DemoHud>();

    engine::GameObject& track = scene.createObject("Track");
    auto& scroller = track.addComponent<DemoScroller>();
    // Must equal the spacing used below: the scroller sends a piece back by this length times the
    // number of pieces, here 240, and another value would leave gaps or overlaps.
    scroller.pieceLength = pieceLength;
    for (int i = 0; i < pieceCount; ++i) {
        engine::GameObject& piece = scene.createObject("Piece" + std::to_string(i), &track);
        piece.transform().setLocalPosition({0, 0, static_cast<float>(i) * pieceLength});
        buildPiece(engine, piece, i);
        scroller.pieces.push_back(&piece);
    }
}

}  // namespace

void registerDemoScene(engine::Engine& engine) { engine.registerScene("Demo", buildDemo); }

}  // namespace app
