// Strokes of the primary pointer and the arrow keys become swipe events once the run has
// started; presses on UI controls and the start area never move the rider.
#include "tests/game/player/RiderFixture.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiRect.hpp"
#include "game/player/Player.hpp"
#include "game/player/StartGameOnMouseDown.hpp"
#include "game/player/SwipeManager.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/scenes/RiderTemplates.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace game;
using ridertest::RiderScene;

// dt is the length of the step that runs once this sample's input is queued, not a time stamp. The
// time between two samples is therefore carried by dt values, and a stroke's total time is their
// sum.
struct Sample {
    float dt;
    float x, y;
};

// Writes one letter per swipe event in the order they arrive, so a whole script compares with one
// string. The callbacks capture this, so a Recorder must stay where it was built and be alive
// whenever frames run; the SwipeManager itself belongs to the scene.
struct Recorder {
    std::string events;
    SwipeManager* swipes = nullptr;

    explicit Recorder(RiderScene& s) {
        swipes = &s.engine.scene().createObject("Swipes").addComponent<SwipeManager>();
        swipes->OnSwipeLeft.push_back([this] { events += "L"; });
        swipes->OnSwipeRight.push_back([this] { events += "R"; });
        swipes->OnSwipeUp.push_back([this] { events += "U"; });
        swipes->OnSwipeDown.push_back([this] { events += "D"; });
        // One frame passes before the test sends input, so the new component has already been
        // through a step when the first press comes.
        s.frames(1);
    }
};

// Presses at the first sample, moves through the others one frame each, releases at the last.
void stroke(RiderScene& s, const std::vector<Sample>& samples) {
    auto& input = s.engine.input();
    // One input per step keeps the press, the moves and the release in separate frames. For the
    // "up" case: press at (500, 500) and step 0.016, move to (500, 300) and step 0.1, release
    // there and step 0.016. A list of one sample would press and never release.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const glm::vec2 at{samples[i].x, samples[i].y};
        if (i == 0) input.pointerPress(at);
        else if (i + 1 == samples.size()) input.pointerRelease(at);
        else input.pointerMove(at);
        s.engine.step(samples[i].dt);
    }
}

// The cases bracket the distances: 190 sideways gives nothing while 250 does, and 140 down gives
// nothing while 160 does. That is why 190 sideways with 160 down counts as down, although the
// sideways part is longer. At 300 by 300 the horizontal direction wins. Holding still for 0.5 s
// first makes even 400 across too late, and going on after a recognised swipe adds no second
// letter.
TEST(SwipeManager, StrokesRaiseAtMostOneEventEach) {
    struct Case {
        const char* name;
        std::vector<Sample> samples;
        const char* events;
    };
    // Screen y grows downwards: a stroke to a smaller y is a swipe up.
    const std::vector<Case> cases{
        {"250 right in 0.2 s, finger going on", {{0.016f, 500, 400}, {0.1f, 620, 400}, {0.1f, 750, 400}, {0.1f, 1000, 400}, {0.1f, 1200, 400}}, "R"},
        {"190 sideways and 160 down", {{0.016f, 500, 300}, {0.1f, 600, 380}, {0.05f, 690, 460}, {0.016f, 690, 460}}, "D"},
        {"300 right and 300 up", {{0.016f, 500, 500}, {0.1f, 800, 200}, {0.016f, 800, 200}}, "R"},
        {"up", {{0.016f, 500, 500}, {0.1f, 500, 300}, {0.016f, 500, 300}}, "U"},
        {"left", {{0.016f, 900, 500}, {0.1f, 600, 500}, {0.016f, 600, 500}}, "L"},
        {"held still, then 400 across", {{0.016f, 500, 500}, {0.25f, 500, 500}, {0.25f, 500, 500}, {0.05f, 900, 500}, {0.016f, 900, 500}}, ""},
        {"too short", {{0.016f, 500, 500}, {0.1f, 690, 500}, {0.016f, 690, 640}}, ""},
        {"recognised on the release frame", {{0.016f, 500, 500}, {0.05f, 550, 500}, {0.05f, 800, 500}}, "R"},
    };
    // A new scene and recorder per case, so no pointer state or letters carry over from the stroke
    // before.
    for (const Case& c : cases) {
        RiderScene s;
        Recorder r(s);
        stroke(s, c.samples);
        EXPECT_EQ(r.events, c.events) << c.name;
    }
}

// Two separate gates are checked: the run's isStarted flag, and where the press lands. The flag is
// set by hand halfway, so the same recorder sees both sides of it.
TEST(SwipeManager, NothingBeforeTheRunStartsAndNothingFromAPressOnAControl) {
    RiderScene s(false);
    Recorder r(s);
    stroke(s, {{0.016f, 500, 500}, {0.1f, 900, 500}, {0.016f, 900, 500}});
    s.engine.input().keyPress(engine::Key::Left);
    s.frames(1);
    EXPECT_EQ(r.events, "");

    s.level->isStarted = true;
    auto& canvas = s.engine.scene().createObject("Hud");
    canvas.addComponent<engine::Canvas>();
    auto& pause = s.engine.scene().createObject("Pause", &canvas);
    pause.addComponent<engine::UiRect>().place({0.0f, 0.0f}, {200.0f, 200.0f}, {100.0f, 100.0f});
    pause.addComponent<engine::UiButton>();
    s.frames(1);
    // The press lands on the button at (100, 100) and then travels 400 to the right, far enough
    // for a swipe elsewhere. The place of the press decides, not where the pointer goes later.
    stroke(s, {{0.016f, 100, 100}, {0.1f, 500, 100}, {0.016f, 500, 100}});
    EXPECT_EQ(r.events, "");
    // The same 400 to the right from an empty spot raises its event, so the refusal ended with the
    // stroke that began on the button.
    stroke(s, {{0.016f, 500, 500}, {0.1f, 900, 500}, {0.016f, 900, 500}});
    EXPECT_EQ(r.events, "R");
}

TEST(SwipeManager, ArrowKeysRaiseTheSameEvents) {
    RiderScene s;
    Recorder r(s);
    // A frame after each key gives it its own step, so the letters follow the order of this list.
    for (auto key : {engine::Key::Left, engine::Key::Up, engine::Key::Right, engine::Key::Down}) {
        s.engine.input().keyPress(key);
        s.frames(1);
    }
    EXPECT_EQ(r.events, "LURD");
}

TEST(SwipeManager, TheBoundSwipesMoveTheRider) {
    RiderScene s;
    // buildSwipes connects the events to the rider, so no Recorder is needed here and the outcome
    // is read from the player itself.
    RiderTemplates::buildSwipes(s.engine, *s.player);
    s.frames(1);
    stroke(s, {{0.016f, 500, 500}, {0.1f, 900, 500}, {0.016f, 900, 500}});
    EXPECT_EQ(s.player->positionIndex, 2);
    stroke(s, {{0.016f, 500, 500}, {0.1f, 500, 200}, {0.016f, 500, 200}});
    // Read straight after the stroke, because further frames could let the jump end.
    EXPECT_TRUE(s.player->isJumping);
}

// The window delivers a tap on the start area as a press and a release in one frame, to the
// pointer and to the UI alike; the strokes after it still move the rider.
TEST(SwipeManager, StrokesAfterATapOnTheStartAreaRaiseTheirEvents) {
    RiderScene s(false);
    RiderTemplates::buildStartArea(s.engine);
    // The recorder's own frame is also the first one for the start area, so the tap below meets a
    // control that has been through a step.
    Recorder r(s);
    auto& input = s.engine.input();
    const glm::vec2 at{640, 360};
    // Nothing steps between these four calls, so the engine sees the press and the release
    // together in the next frame.
    input.pointerPress(at);
    s.engine.ui().pointerDown(at);
    input.pointerRelease(at);
    s.engine.ui().pointerUp(at);
    s.frames(1);
    ASSERT_TRUE(s.level->isStarted);
    s.frames(60);
    stroke(s, {{0.016f, 900, 500}, {0.1f, 600, 500}, {0.016f, 600, 500}});
    EXPECT_EQ(r.events, "L");
    // A second stroke the other way shows that the first one left the pointer ready for another.
    stroke(s, {{0.016f, 500, 500}, {0.1f, 900, 500}, {0.016f, 900, 500}});
    EXPECT_EQ(r.events, "LR");
}

TEST(StartGameOnMouseDown, TheStartAreaStartsTheRunOnceAndGetsOutOfTheWay) {
    struct Case {
        const char* how;
    };
    for (const char* how : {"click", "key", "button by name"}) {
        RiderScene s(false);
        engine::GameObject& area = RiderTemplates::buildStartArea(s.engine);
        s.frames(1);
        // Checked first so that the same question at the end proves a change: the area covers this
        // point until the run starts.
        EXPECT_TRUE(s.engine.ui().pointerOverControl({640, 360}));
        const std::string h = how;
        if (h == "click") s.engine.ui().click({640, 360});
        else if (h == "key") s.engine.input().keyPress(engine::Key::Start);
        else s.engine.ui().clickByName("StartArea");
        s.frames(1);
        EXPECT_TRUE(s.level->isStarted) << how;
        // The area is still read through its reference here, so starting the run has to deactivate
        // the object and not destroy it.
        EXPECT_FALSE(area.activeSelf()) << how;
        EXPECT_FALSE(s.engine.ui().pointerOverControl({640, 360})) << how;
    }
}

}  // namespace
