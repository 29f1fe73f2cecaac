// Looks: skin switching, the four tunnel orders, the sky fade, the switch tunnel's trigger and
// the small scenery components.
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/Body.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "engine/render/Shape.hpp"
#include "game/player/Player.hpp"
#include "game/run/ArcadeRandom.hpp"
#include "game/run/Background.hpp"
#include "game/run/Chunk.hpp"
#include "game/run/DestroyOnLevelStart.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/Ground.hpp"
#include "game/run/LevelManager.hpp"
#include "game/run/SwitchSkinChunk.hpp"
#include "game/run/Tunnel.hpp"
#include "tests/game/run/RunFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace game;

namespace {

// Owns an engine with one tunnel whose looks are all inactive. A test reads the result of each
// pick as an index into those looks.
struct Holder {
    engine::Engine engine;
    Tunnel* tunnel = nullptr;
    explicit Holder(int looks) {
        auto& object = engine.scene().createObject("Holder");
        tunnel = &object.addComponent<Tunnel>();
        for (int i = 0; i < looks; ++i) tunnel->tunnels.push_back(&engine.scene().createObject("Look", &object, false));
        // The index and the list of used looks are static and shared by all tunnels, so without
        // this reset the result would depend on which tests ran before.
        Tunnel::globalIndex = 0;
        Tunnel::usedIndexes.clear();
    }
    // Draws from the engine's own random source and returns the index now shown, or -1 when no
    // look is shown.
    int pick(TunnelShowMode mode) {
        tunnel->showRandomTunnel(mode, engine.random());
        return tunnel->shownLook();
    }
};

// Both looks start active, so the first switch has to turn the other one off as well as choosing
// its own. Until that switch there is no current skin, and the getter returns null.
TEST(Skinable, ShowsTheLookOfTheIdAndIgnoresUnknownIds) {
    engine::Engine e;
    auto& root = e.scene().createObject("Thing");
    auto& skinable = root.addComponent<Skinable>();
    auto& day = e.scene().createObject("Day", &root);
    auto& night = e.scene().createObject("Night", &root);
    skinable.skins = {{0, &day}, {1, &night}};
    EXPECT_EQ(skinable.getSkinObject(), nullptr);
    skinable.setSkin(1);
    EXPECT_FALSE(day.activeSelf());
    EXPECT_TRUE(night.activeSelf());
    // No look has the id 7, so the night look must remain the current one.
    skinable.setSkin(7);
    EXPECT_EQ(skinable.getSkinObject(), &night);
    skinable.hideAllSkins();
    EXPECT_FALSE(night.activeSelf());
}

// Five picks over three looks go past the end once, which shows the wrap from 2 back to 0.
TEST(Tunnel, InOrderCyclesThroughTheLooks) {
    Holder h(3);
    std::vector<int> shown;
    for (int i = 0; i < 5; ++i) shown.push_back(h.pick(TunnelShowMode::InOrder));
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 1}));
}

// Four picks that fill a set of four cannot hold a duplicate. The ten rounds run on the same
// tunnel, so they also show that the used list starts over after each full sequence.
TEST(Tunnel, RandomFullSequenceShowsEveryLookOnceBeforeRepeating) {
    Holder h(4);
    for (int round = 0; round < 10; ++round) {
        std::set<int> seen;
        for (int i = 0; i < 4; ++i) seen.insert(h.pick(TunnelShowMode::RandomFullSequence));
        EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    }
}

// The first pick is fixed at 0 by the reset of the shared index. Each later pick is compared only
// with the one just before it, so a look may come back after one other.
TEST(Tunnel, RandomNoneRepetetiveNeverShowsTheSameLookTwiceInARow) {
    Holder h(5);
    int last = h.pick(TunnelShowMode::RandomNoneRepetetive);
    EXPECT_EQ(last, 0) << "the first look shown is the one at the shared index";
    for (int i = 0; i < 200; ++i) {
        const int now = h.pick(TunnelShowMode::RandomNoneRepetetive);
        EXPECT_NE(now, last);
        last = now;
    }
}

TEST(Tunnel, RandomFavoursTheFifthLookAndShortHoldersShowNothingForIt) {
    Holder h(5);
    int fifth = 0;
    for (int i = 0; i < 1000; ++i) fifth += h.pick(TunnelShowMode::Random) == 4;
    // The fifth look has a direct chance of 0.3 and a fifth of the remaining 0.7, together 0.44,
    // or about 440 in 1000. The standard deviation is near 16, so a margin of 60 leaves almost
    // four of them.
    EXPECT_NEAR(fifth, 1000 * (0.3 + 0.7 / 5), 60);
    Holder small(2);
    // Two looks have no fifth among them, so the call ends with nothing shown instead of reaching
    // past the list.
    small.tunnel->showAnadil();
    EXPECT_EQ(small.tunnel->shownLook(), -1);
}

TEST(Chunk, NoTunnelLookAppearsWhileTheRiderRises) {
    runtest::RunScene run(runtest::oneLevel({{World::Desert, Lanes{{runtest::lane(), runtest::lane(), runtest::lane()}}}}));
    EXPECT_NE(run.level->groundPlanes[0]->getComponent<Chunk>()->tunnel->shownLook(), -1);
    // The flag has to be set before the piece is created, because the choice of a tunnel look is
    // checked on the newly laid piece. The piece checked above was laid while the rider was not
    // rising.
    run.player->isGoingUp = true;
    run.level->createGround(1);
    EXPECT_EQ(run.level->groundPlanes.back()->getComponent<Chunk>()->tunnel->shownLook(), -1);
}

// The fade moves one unit of alpha a second. Thirty frames towards night take it from 1 to 0.5,
// and fifteen frames back add 0.25, giving 0.75. A fade that restarted from an end would miss that
// second value.
TEST(Background, FadesInOneSecondAndTurnsBackFromWhereItIs) {
    engine::Engine e;
    auto& sky = e.scene().createObject("Sky");
    auto& background = sky.addComponent<Background>();
    auto& day = e.scene().createObject("DaySky", &sky);
    day.addComponent<engine::Shape>();
    background.daySkin = &day;
    background.setSkin(static_cast<int>(WorldSkin::Night));
    for (int i = 0; i < 30; ++i) e.step(1.0f / 60.0f);
    EXPECT_NEAR(background.currentColor.a, 0.5f, 0.02f);
    background.setSkin(static_cast<int>(WorldSkin::Day));
    for (int i = 0; i < 15; ++i) e.step(1.0f / 60.0f);
    EXPECT_NEAR(background.currentColor.a, 0.75f, 0.02f);
    // A full second is more than the quarter still needed, so the alpha must stop at exactly 1 and
    // the animation must end by itself.
    for (int i = 0; i < 60; ++i) e.step(1.0f / 60.0f);
    EXPECT_EQ(background.currentColor.a, 1.0f);
    EXPECT_FALSE(background.animate);
    // The faded value has to reach both the day look's shape and the renderer's atmosphere, not
    // just the component's own colour.
    EXPECT_EQ(day.getComponent<engine::Shape>()->color.a, 1.0f);
    EXPECT_EQ(e.render().atmosphere.dayAmount, 1.0f);
}

TEST(SwitchSkinChunk, TheRiderEnteringItSwitchesTheSky) {
    runtest::RunScene run(runtest::oneLevel({{World::Desert, Lanes{{runtest::lane(), runtest::lane(), runtest::lane()}}}}));
    auto& skyObject = run.engine.scene().createObject("Sky");
    auto& sky = skyObject.addComponent<Background>();
    // The switch reaches the sky through the game manager, so the sky has to be known there before
    // anything enters the tunnel.
    run.manager->backgroundCanvas = &sky;
    auto& tunnel = run.engine.scene().createObject("Tunnel");
    tunnel.transform().setPosition({0, 0, 5});
    tunnel.addComponent<SwitchSkinChunk>().skinID = 1;
    tunnel.addComponent<engine::TriggerVolume>(glm::vec3(0, 1, 0), glm::vec3(6, 2, 1));
    // The stone sits at the very spot the rider takes later, so its tag is what tells the two
    // apart.
    auto& other = run.engine.scene().createObject("Stone");
    other.setTag("Obstacle");
    other.addComponent<engine::TriggerVolume>(glm::vec3(0), glm::vec3(1), true);
    other.transform().setPosition({0, 1, 5});
    run.frames(2);
    EXPECT_FALSE(sky.animate) << "only the rider switches it";
    auto& rider = run.engine.scene().createObject("Rider");
    rider.setTag("Player");
    rider.addComponent<engine::TriggerVolume>(glm::vec3(0), glm::vec3(1), true);
    rider.transform().setPosition({0, 1, 5});
    run.frames(2);
    EXPECT_TRUE(sky.animate);
    EXPECT_TRUE(sky.goToNight);
}

TEST(Scenery, DecorationsStayOrGoForGoodAndStartObjectsGoAtTheStart) {
    engine::Engine e;
    // Keeps each piece with its decoration, so that the second pass can switch the same pairs off
    // and on again.
    std::vector<std::pair<engine::GameObject*, engine::GameObject*>> copies;
    for (int i = 0; i < 400; ++i) {
        // The piece stays inactive until the decoration has its component, so the draw happens
        // when the finished piece is activated.
        auto& piece = e.scene().createObject("Piece", nullptr, false);
        auto& decoration = e.scene().createObject("Decoration", &piece);
        decoration.addComponent<ArcadeRandom>();
        piece.setActive(true);
        copies.emplace_back(&piece, &decoration);
    }
    int kept = 0;
    for (auto [piece, decoration] : copies) {
        const bool before = decoration->activeInHierarchy();
        kept += before;
        // Switching a piece off and on is what reuse from a pool does to it. The decoration must
        // keep its first outcome and not draw again.
        piece->setActive(false);
        piece->setActive(true);
        EXPECT_EQ(decoration->activeInHierarchy(), before);
    }
    // An even chance gives 200 of 400 with a standard deviation of 10, so the margin of 40 is four
    // deviations wide.
    EXPECT_NEAR(kept, 200, 40);

    runtest::RunScene run(runtest::oneLevel({{World::Desert, Lanes{{runtest::lane(), runtest::lane(), runtest::lane()}}}}));
    auto& sign = run.engine.scene().createObject("StartSign");
    sign.addComponent<DestroyOnLevelStart>();
    run.frames(3);
    EXPECT_FALSE(sign.isDestroyed());
    run.manager->startGame();
    run.frames(1);
    // The sign is looked up by name, because the reference to it may no longer be valid once the
    // object is destroyed.
    EXPECT_EQ(run.engine.scene().find("StartSign"), nullptr);
}

// The push direction loses its height and is doubled: (0.5, 0.2, 1.0) gives a velocity of (1, 0,
// 2). A direction pointing down by 0.5 has no effect, and neither does a push on a kinematic body.
TEST(Ground, PushesLooseBodiesSidewaysButNotFromAbove) {
    engine::Engine e;
    auto& object = e.scene().createObject("Prop");
    auto& body = object.addComponent<engine::Body>();
    Ground ground;
    ground.push(body, {0.5f, 0.2f, 1.0f});
    EXPECT_EQ(body.velocity, glm::vec3(1.0f, 0.0f, 2.0f));
    body.velocity = glm::vec3(0.0f);
    ground.push(body, {0.5f, -0.5f, 1.0f});
    EXPECT_EQ(body.velocity, glm::vec3(0.0f));
    body.isKinematic = true;
    ground.push(body, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(body.velocity, glm::vec3(0.0f));
}

}  // namespace
