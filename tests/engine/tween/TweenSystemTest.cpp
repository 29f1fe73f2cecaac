// Tweens through the engine's frame: timing and easing, delays and clocks, kills that leave
// values standing, chains from completion callbacks, and objects destroyed mid-tween.
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

#include <gtest/gtest.h>
#include <glm/gtc/epsilon.hpp>

#include <functional>
#include <string>

namespace {

// An eighth of a second has an exact binary value, so frame sums carry no rounding: 8 frames are
// exactly 1 s and 4 are exactly 0.5 s. The exact comparisons at the end of tweens rely on this.
constexpr float kFrame = 0.125f;

// Each test gets its own engine with one object in the scene. The references are initialised from
// the engine, so it has to stay declared before them, and the object before its transform.
class TweenTest : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::GameObject& object = engine.scene().createObject("target");
    engine::Transform& transform = object.transform();
    engine::TweenSystem& tweens = engine.tweens();

    // Steps the whole engine and not just the tween system, so component updates, scene changes
    // and the time scale take part as they do in a running game.
    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.step(kFrame);
    }
};

// For results that pass through rotations or curves and so carry rounding. Tests that demand an
// exact landing compare with EXPECT_EQ instead.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Both eases run on the same transform, so the position is put back to the origin first; the
// second tween would otherwise start on its target and show nothing.
TEST_F(TweenTest, MoveFollowsItsEaseAndLandsExactlyOnTheTargetThenCompletesOnce) {
    struct Case {
        engine::Ease ease;
        // OutQuad at half time gives 1 - (1 - 0.5)² = 0.75, so a move to x = 4 stands at 3, where
        // the linear one stands at 2.
        float halfway;  // eased progress at half the duration
    };
    for (const Case c : {Case{engine::Ease::Linear, 0.5f}, Case{engine::Ease::OutQuad, 0.75f}}) {
        transform.setLocalPosition({0, 0, 0});
        int completions = 0;
        tweens.move(transform, {4, 0, 0}, 1.0f).setEase(c.ease).onComplete([&] { ++completions; });
        frames(4);
        EXPECT_NEAR(transform.localPosition().x, 4.0f * c.halfway, 1e-4f);
        EXPECT_EQ(completions, 0);
        frames(4);
        // Exact equality on purpose: the last frame has to leave the target itself, not an eased
        // value close to it.
        EXPECT_EQ(transform.localPosition(), glm::vec3(4, 0, 0));
        EXPECT_EQ(completions, 1);
        // Two frames past the end show that a finished tween is gone and can't report completion a
        // second time.
        frames(2);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(tweens.activeCount(), 0u);
    }
}

TEST_F(TweenTest, TheDefaultEaseIsOutQuad) {
    tweens.move(transform, {1, 0, 0}, 1.0f);
    frames(4);
    EXPECT_NEAR(transform.localPosition().x, engine::applyEase(engine::kDefaultEase, 0.5f), 1e-5f);
    // The line above follows whatever the default is, so it would still pass if the default
    // changed. This one pins the default itself.
    EXPECT_EQ(engine::kDefaultEase, engine::Ease::OutQuad);
}

// Three tweens run together for each way of killing: a move and a scale on the transform, and a
// float tween owned by the object. All are stopped or spared at half time, then left to run past
// their end.
TEST_F(TweenTest, EveryWayOfKillingLeavesTheValueWhereItStandsAndRunsNoCallback) {
    float alpha = 0.0f;
    struct Case {
        const char* name;
        std::function<std::size_t(engine::TweenHandle&)> kill;
        // Which of the three tweens the kill is expected to stop. The number of true flags is also
        // the count the kill has to return.
        bool moveKilled, scaleKilled, alphaKilled;
    };
    // The handle's kill gives no count, so its row supplies 1. The float tween belongs to the
    // object and not to the transform, so a kill by transform spares it. No id is set anywhere: a
    // tween given a float by reference is found by that float's address.
    const Case cases[] = {
        {"handle", [&](engine::TweenHandle& h) { h.kill(); return std::size_t{1}; }, true, false, false},
        {"transform", [&](engine::TweenHandle&) { return tweens.killTweensOf(transform); }, true, true, false},
        {"object", [&](engine::TweenHandle&) { return tweens.killTweensOf(object); }, true, true, true},
        {"id", [&](engine::TweenHandle&) { return tweens.killTweensWithId(&alpha); }, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transform.setLocalPosition({0, 0, 0});
        transform.setLocalScale({1, 1, 1});
        alpha = 0.0f;
        int moveDone = 0, scaleDone = 0, alphaDone = 0;
        engine::TweenHandle move = tweens.move(transform, {8, 0, 0}, 1.0f).onComplete([&] { ++moveDone; });
        tweens.scale(transform, 3.0f, 1.0f).onComplete([&] { ++scaleDone; });
        tweens.value(object, alpha, 1.0f, 1.0f).onComplete([&] { ++alphaDone; });
        frames(4);
        // Read before the kill, so that a kill which jumps to the end or back to the start would
        // show up as a difference.
        const glm::vec3 positionAtKill = transform.localPosition();
        const glm::vec3 scaleAtKill = transform.localScale();
        const float alphaAtKill = alpha;
        // The first flag is turned into a size_t so the sum has the same type as the returned
        // count. The transform row gives 1 + 1 + 0 = 2.
        EXPECT_EQ(c.kill(move), std::size_t{c.moveKilled} + c.scaleKilled + c.alphaKilled);
        // With the first 4 frames this makes 1.5 s, beyond the 1 s duration, so every tween that
        // was spared has finished.
        frames(8);
        EXPECT_EQ(transform.localPosition(), c.moveKilled ? positionAtKill : glm::vec3(8, 0, 0));
        EXPECT_EQ(transform.localScale(), c.scaleKilled ? scaleAtKill : glm::vec3(3.0f));
        EXPECT_EQ(alpha, c.alphaKilled ? alphaAtKill : 1.0f);
        EXPECT_EQ(moveDone, c.moveKilled ? 0 : 1);
        EXPECT_EQ(scaleDone, c.scaleKilled ? 0 : 1);
        EXPECT_EQ(alphaDone, c.alphaKilled ? 0 : 1);
        // Holds in all rows, because a handle is inactive after a kill and after a normal
        // completion alike.
        EXPECT_FALSE(move.isActive());
        EXPECT_FALSE(tweens.isTweening(object));
    }
}

TEST_F(TweenTest, AKilledTweenNeverCallsBackWhileTheOthersDo) {
    int moveDone = 0;
    int scaleDone = 0;
    engine::TweenHandle move = tweens.move(transform, {1, 0, 0}, 0.5f).onComplete([&] { ++moveDone; });
    tweens.scale(transform, 2.0f, 0.5f).onComplete([&] { ++scaleDone; });
    frames(1);
    // Killed after one of its four frames. The scale on the same transform keeps its own course,
    // so killing by handle must not reach its neighbours.
    move.kill();
    frames(8);
    EXPECT_EQ(moveDone, 0);
    EXPECT_EQ(scaleDone, 1);
}

// The delay takes frames 1 to 4 and the tween itself frames 5 to 8.
TEST_F(TweenTest, ADelayedTweenStartsFromTheValueItFindsWhenTheDelayEnds) {
    float opacity = 0.0f;
    tweens.value(object, opacity, 1.0f, 0.5f).setDelay(0.5f).setEase(engine::Ease::Linear);
    frames(2);
    EXPECT_EQ(opacity, 0.0f);
    // Changed during the delay to reveal when the start value is read. Read at the delay's end,
    // halfway is 0.5 + 0.5 * 0.5 = 0.75; read at creation, it would be 0.5.
    opacity = 0.5f;
    frames(2);  // the delay ends exactly at the end of this frame
    EXPECT_EQ(opacity, 0.5f);
    frames(2);
    EXPECT_NEAR(opacity, 0.75f, 1e-5f);
    frames(2);
    EXPECT_EQ(opacity, 1.0f);
}

TEST_F(TweenTest, ScaledTweensStandStillAtTimeScaleZeroAndUnscaledOnesRunOn) {
    float scaled = 0.0f;
    float unscaled = 0.0f;
    tweens.value(object, scaled, 1.0f, 0.5f);
    tweens.value(object, unscaled, 1.0f, 0.5f).setUnscaled();
    // Set after both tweens exist, so the scale has to be taken up by running tweens and not just
    // at their start.
    engine.time().setTimeScale(0.0f);
    frames(4);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(unscaled, 1.0f);
    // The scaled tween used up none of its time while the scale was zero, so it still needs the
    // full 0.5 s, which is these four frames.
    engine.time().setTimeScale(1.0f);
    frames(4);
    EXPECT_EQ(scaled, 1.0f);
}

TEST_F(TweenTest, AFloatTweenWorksThroughAGetterAndSetter) {
    float fill = 1.0f;
    int sets = 0;
    tweens.value(
        object, [&] { return fill; }, [&](float v) { fill = v; ++sets; }, 0.0f, 0.25f);
    frames(2);
    EXPECT_EQ(fill, 0.0f);
    // One call per frame and no more: creating the tween doesn't call the setter, and the frame
    // that completes it doesn't write the final value twice.
    EXPECT_EQ(sets, 2);
}

TEST_F(TweenTest, AChainStartedInACompletionCallbackRunsFromTheNextFrame) {
    // The pick-up flash: grow, then shrink, then hide.
    transform.setLocalScale(glm::vec3(0.0f));
    // The second tween is created while the first is completing on frame 4. It must not advance in
    // that same frame, or the exact 0.6 checked below would already have shrunk.
    tweens.scale(transform, 0.6f, 0.5f).onComplete([&] {
        tweens.scale(transform, 0.0f, 0.5f).onComplete([&] { object.setActive(false); });
    });
    frames(4);
    EXPECT_EQ(transform.localScale(), glm::vec3(0.6f));
    // The first frame of the second tween. A quarter of the way with the default ease is 1 - 0.75²
    // = 0.4375, so the scale is about 0.34.
    frames(1);
    EXPECT_LT(transform.localScale().x, 0.6f);
    EXPECT_TRUE(object.activeSelf());
    // Frame 8 ends the second tween, and its callback hides the object in that same frame.
    frames(3);
    EXPECT_EQ(transform.localScale(), glm::vec3(0.0f));
    EXPECT_FALSE(object.activeSelf());
}

TEST_F(TweenTest, RestartingOnTheSameTargetAfterAKillStartsFromWhereItStood) {
    tweens.moveAxis(transform, engine::TweenAxis::Y, 2.0f, 0.5f).setEase(engine::Ease::Linear);
    frames(2);
    // Y stands at 1 here, halfway to 2. The next tween starts from there, so its own halfway point
    // is 0.5. Without the kill two tweens would be aiming at the same coordinate.
    tweens.killTweensOf(transform);
    tweens.moveAxis(transform, engine::TweenAxis::Y, 0.0f, 0.5f).setEase(engine::Ease::Linear);
    frames(2);
    EXPECT_NEAR(transform.localPosition().y, 0.5f, 1e-5f);
    frames(2);
    EXPECT_EQ(transform.localPosition().y, 0.0f);
}

TEST_F(TweenTest, AnAxisTweenLeavesTheOtherCoordinatesToWhateverElseMovesThem) {
    transform.setLocalPosition({1, 2, 3});
    tweens.moveAxis(transform, engine::TweenAxis::Z, -1.63f, 0.5f);
    frames(2);
    // Moves X by hand halfway through, while Y and Z are written back as they stand. A tween that
    // stored the whole vector at its start would pull X back to 1 on the next frame.
    transform.setLocalPosition({5, transform.localPosition().y, transform.localPosition().z});
    frames(2);
    expectNear(transform.localPosition(), {5, 2, -1.63f});
}

// The parent is both shifted and turned, so neither the offset nor the rotation can be left out of
// the conversion. World (0, 1, 2) becomes local (-2, 1, -10) under it.
TEST_F(TweenTest, WorldSpaceMovesLandOnTheWorldTargetUnderAMovedParent) {
    auto& parent = engine.scene().createObject("parent");
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0});
    object.setParent(&parent, false);
    tweens.move(transform, {0, 1, 2}, 0.25f, engine::TweenSpace::World);
    tweens.rotate(transform, {0, 0, 0}, 0.25f, engine::TweenSpace::World);
    frames(2);
    expectNear(transform.position(), {0, 1, 2});
    expectNear(transform.forward(), {0, 0, 1});
    // The parent's 90 degree yaw has to be cancelled, so facing world zero means a local yaw of
    // -90.
    expectNear(transform.localEulerAngles(), {0, -90, 0});
}

TEST_F(TweenTest, RotationsReachTheirEulerTargetTheShortWayRound) {
    // The fish turns over backwards: halfway it points straight up.
    tweens.rotate(transform, {-180, 0, 0}, 0.5f).setEase(engine::Ease::Linear);
    frames(2);
    // A half turn can be made either way round with the same end result, so only this midpoint
    // shows the direction: -90 degrees about X lifts forward to +Y.
    expectNear(transform.forward(), {0, 1, 0});
    frames(2);
    expectNear(transform.forward(), {0, 0, -1});
    // Forward alone would also fit a half turn about Y. Up pointing down proves that the turn was
    // about X.
    expectNear(transform.up(), {0, -1, 0});

    // A door swings open and shut again.
    auto& door = engine.scene().createObject("door");
    tweens.rotate(door.transform(), {0, -90, 0}, 0.5f);
    frames(4);
    expectNear(door.transform().forward(), {-1, 0, 0});
    // Closing starts from -90 and must come back through the same quarter turn, so the tween has
    // to read the current rotation as its start.
    tweens.rotate(door.transform(), {0, 0, 0}, 0.5f);
    frames(4);
    expectNear(door.transform().forward(), {0, 0, 1});
}

TEST_F(TweenTest, APathPassesThroughItsPointsAndTurnsTheObjectAlongIt) {
    const std::vector<glm::vec3> points = {{0, 0, -1.63f}, {0, 1, 1.5f}, {0, 2, 2.5f}, {0, 4, 1.5f}, {0, 4, -1.63f}};
    transform.setLocalPosition(points.front());
    engine::PathOptions options;
    options.lookAhead = 0.01f;
    bool done = false;
    tweens.path(transform, points, 2.5f, options).setEase(engine::Ease::Linear).onComplete([&] { done = true; });
    // The smallest distance seen to each point so far, starting high enough that the first sample
    // replaces it.
    float closest[5] = {1e9f, 1e9f, 1e9f, 1e9f, 1e9f};
    // 40 steps of 1/16 s are exactly the 2.5 s duration, so the tween has to complete on the last
    // step at the latest.
    for (int f = 0; f < 40 && !done; ++f) {
        const glm::vec3 before = transform.localPosition();
        engine.step(1.0f / 16.0f);
        const glm::vec3 travel = transform.localPosition() - before;
        // A tiny step has no dependable direction once normalised, and the completing step is left
        // out too. A dot product above 0.9 keeps forward within about 26 degrees of the travel.
        if (glm::length(travel) > 1e-3f && !done) {
            EXPECT_GT(glm::dot(transform.forward(), glm::normalize(travel)), 0.9f) << "frame " << f;
        }
        for (int p = 0; p < 5; ++p) closest[p] = std::min(closest[p], glm::length(transform.localPosition() - points[p]));
    }
    EXPECT_TRUE(done);
    expectNear(transform.localPosition(), points.back());
    // Only the inner points are measured here, since the start is set by hand and the end is
    // checked above. Samples fall on either side of a point, hence the generous 0.25.
    for (int p = 1; p < 4; ++p) EXPECT_LT(closest[p], 0.25f) << "point " << p;
}

TEST_F(TweenTest, APathMovesAtAnEvenPace) {
    // The gaps between the points are uneven, 1, 4 and about 3.2. Giving each segment an equal
    // share of time would make the speed jump, so pointAt has to go by distance along the curve.
    engine::CatmullRomPath path({{0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {6, 3, 0}}, 10);
    float previous = 0.0f;
    for (int i = 1; i <= 20; ++i) {
        const glm::vec3 a = path.pointAt(static_cast<float>(i - 1) / 20.0f);
        const glm::vec3 b = path.pointAt(static_cast<float>(i) / 20.0f);
        const float step = glm::length(b - a);
        // The first step has nothing before it to compare with. After that, neighbouring steps may
        // differ by 5% of the average step length, plus a small allowance for rounding.
        if (i > 1) {
            EXPECT_NEAR(step, previous, 0.05f * path.length() / 20.0f + 1e-3f);
        }
        previous = step;
    }
    expectNear(path.pointAt(0.0f), {0, 0, 0});
    expectNear(path.pointAt(1.0f), {6, 3, 0});
}

TEST_F(TweenTest, APathInAReusedSlotFollowsOnlyItsOwnPoints) {
    // A long path first, so its slot (and the slot's kept storage) holds more points than the
    // short one that comes after it.
    const std::vector<glm::vec3> longPath = {{1, 0, 0}, {2, 5, 0}, {3, 0, 0}, {4, 5, 0}, {5, 0, 0}, {9, 9, 9}};
    tweens.path(transform, longPath, 0.25f);
    frames(8);
    expectNear(transform.localPosition(), {9, 9, 9});
    // An assertion that stops the test, because the rest means nothing unless the first tween has
    // given up its slot.
    ASSERT_EQ(tweens.activeCount(), 0u);

    transform.setLocalPosition({0, 0, 0});
    const std::vector<glm::vec3> shortPath = {{0, 0, 0}, {0, 2, 0}, {0, 4, 0}};
    tweens.path(transform, shortPath, 0.5f).setEase(engine::Ease::Linear);
    float furthestX = 0.0f;
    for (int f = 0; f < 12; ++f) {
        engine.step(1.0f / 16.0f);
        // Every point of the short path has x = 0, so any sideways movement can come only from
        // points of the long one.
        furthestX = std::max(furthestX, std::abs(transform.localPosition().x));
    }
    expectNear(transform.localPosition(), {0, 4, 0});
    EXPECT_LT(furthestX, 1e-4f) << "nothing of the long path is left in the slot";

    engine::CatmullRomPath rebuilt({{7, 7, 7}, {8, 8, 8}, {1, 2, 3}, {4, 5, 6}}, 3);
    // Rebuilds an existing path with other points and a finer division, 10 in place of 3. The
    // first point is passed apart from the rest, and the outcome has to match a path built from
    // the same four points at once.
    rebuilt.rebuild({0, 0, 0}, std::vector<glm::vec3>{{1, 0, 0}, {5, 0, 0}, {6, 3, 0}}, 10);
    const engine::CatmullRomPath fresh({{0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {6, 3, 0}}, 10);
    EXPECT_FLOAT_EQ(rebuilt.length(), fresh.length());
    for (float t : {0.1f, 0.5f, 0.9f}) expectNear(rebuilt.pointAt(t), fresh.pointAt(t));
}

// Lets a test run code from inside a component's update, in the middle of a frame. The action runs
// on every update until it is cleared, so the tests clear it from within to have it run once.
class Destroyer : public engine::Component {
public:
    std::function<void()> act;

protected:
    void update() override {
        // Calling an empty std::function throws, so an update without an action has to skip it.
        if (act) act();
    }
};

// Holds a tweened value inside the component itself, so the value goes away together with the
// object that owns it.
class Fader : public engine::Component {
public:
    float opacity = 0.0f;
};

// Covers the object's transform, a value in its component and the transform of its child, which
// goes down with its parent. The move on the other object has to survive and finish.
TEST_F(TweenTest, DestroyingAnObjectKillsItsTweensSoTheyNeverTouchIt) {
    auto& victim = engine.scene().createObject("victim");
    auto& fader = victim.addComponent<Fader>();
    auto& child = engine.scene().createObject("child", &victim);
    bool completed = false;
    tweens.move(victim.transform(), {1, 1, 1}, 1.0f).onComplete([&] { completed = true; });
    tweens.value(victim, fader.opacity, 1.0f, 1.0f).onComplete([&] { completed = true; });
    tweens.scale(child.transform(), 2.0f, 1.0f).onComplete([&] { completed = true; });
    tweens.move(transform, {3, 0, 0}, 0.5f);
    auto& killer = object.addComponent<Destroyer>();
    // Lets the tweens run for 0.25 s first, so the object is destroyed while they are under way.
    frames(2);
    killer.act = [&] {
        engine.scene().destroy(victim);
        killer.act = nullptr;
    };
    // Brings the total to 1.5 s, past the longest duration, so a tween that outlived its object
    // would have called back by now.
    frames(10);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens.activeCount(), 0u);
    EXPECT_EQ(transform.localPosition(), glm::vec3(3, 0, 0));
}

TEST_F(TweenTest, ObjectsDestroyedOutsideAFrameOrByASceneLoadLoseTheirTweens) {
    auto& victim = engine.scene().createObject("victim");
    tweens.move(victim.transform(), {1, 0, 0}, 1.0f);
    engine.scene().destroy(victim);
    // No frame runs between the destroy and this check, so outside a frame the tweens have to go
    // at once.
    EXPECT_EQ(tweens.activeCount(), 0u);

    engine.registerScene("Game", [](engine::Engine& e) { e.scene().createObject("fresh"); });
    // The callback fails the test by itself if the tween lives through the scene load. Ten frames
    // are 1.25 s, enough for it to have finished.
    tweens.move(transform, {1, 0, 0}, 1.0f).onComplete([] { FAIL() << "completed after unload"; });
    engine.loadScene("Game");
    frames(10);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, TweensOfAnObjectAlreadyBeingDestroyedAreRefused) {
    engine::LogCapture log;
    auto& doomed = engine.scene().createObject("doomed");
    auto& destroyer = object.addComponent<Destroyer>();
    destroyer.act = [&] {
        engine.scene().destroy(doomed);
        // The destroyed object can still be named within this update, so a tween can still be
        // asked for. The system answers with an inactive handle and a log line that names the
        // object.
        EXPECT_FALSE(tweens.move(doomed.transform(), {1, 1, 1}, 1.0f).isActive());
        destroyer.act = nullptr;
    };
    frames(2);
    EXPECT_TRUE(log.contains("tween of destroyed object \"doomed\" ignored"));
}

TEST_F(TweenTest, ACallbackMayDestroyItsOwnObjectWhenTweensAreAdvancedOutsideAFrame) {
    auto& victim = engine.scene().createObject("victim");
    int calls = 0;
    tweens.move(victim.transform(), {1, 0, 0}, 0.1f).onComplete([&] {
        ++calls;
        engine.scene().destroy(victim);
    });
    tweens.scale(victim.transform(), 2.0f, 0.1f).onComplete([&] { ++calls; });
    // 0.2 s is past both 0.1 s durations, so both tweens are due in the same pass. The first
    // callback destroys their object, which must drop the scale before its callback runs: one
    // call, not two.
    tweens.advance(0.2f, 0.2f);
    // A second pass shows that nothing of the destroyed object is left to advance.
    tweens.advance(0.2f, 0.2f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, CallbacksAndSettersMayKillAndCreateTweensFreely) {
    std::vector<engine::GameObject*> extra;
    for (int i = 0; i < 40; ++i) extra.push_back(&engine.scene().createObject("extra"));
    float v = 0.0f;
    // Declared before it is assigned so that the setter can capture it by reference. The setter
    // first runs during a frame, when the handle has been filled in.
    engine::TweenHandle self;
    self = tweens.value(
        object, [&] { return v; },
        [&](float x) {
            v = x;
            // The tween ends itself inside its own setter and then adds forty more, so the set of
            // tweens changes while it is being advanced.
            self.kill();
            for (auto* e : extra) tweens.move(e->transform(), {1, 0, 0}, 0.25f);
        },
        1.0f, 1.0f);
    // Completes on the first frame and clears everything, the forty new tweens included. The tween
    // started after killAll must not be swept away with them: it is what brings the object to x =
    // 2.
    tweens.move(transform, {1, 0, 0}, 0.125f).onComplete([&] {
        tweens.killTweensOf(object);
        tweens.killAll();
        tweens.move(transform, {2, 0, 0}, 0.125f);
    });
    frames(4);
    EXPECT_EQ(transform.localPosition(), glm::vec3(2, 0, 0));
}

}  // namespace
