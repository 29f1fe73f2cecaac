// Animation parameters driving a shared controller through the frame: triggers used once,
// bools, state ends, tags that follow the transitions, playing a state from its start, speed.
#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// An eighth of a second is exact in binary, so the state lengths below are whole numbers of frames
// (0.5 s is 4, 0.25 s is 2) and the frame on which a state ends does not hang on rounding.
constexpr float kFrame = 0.125f;

// Run is added first and is the state an animator starts in. The source "*" matches any state, so
// death can be taken from anywhere. Jump and Crouch find their own way back to Run, Crouch by way
// of CrouchHold, while Death is left only on revive.
std::shared_ptr<const engine::AnimatorController> riderController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->state("Run", 1.0f, true)
        .state("Jump", 0.5f)
        .state("Crouch", 0.5f, false, {"Crouch"})
        .state("CrouchHold", 0.25f, false, {"Crouch", "Low"})
        .state("Death", 1.0f)
        .onTrigger("*", "death", "Death")
        .onTrigger("Death", "revive", "Run")
        .onTrigger("Run", "jump", "Jump")
        .onTrigger("Jump", "crouch", "Crouch")
        .onTrigger("Run", "crouch", "Crouch")
        .whenDone("Jump", "Run")
        .whenDone("Crouch", "CrouchHold")
        .whenDone("CrouchHold", "Run");
    return c;
}

class Poker : public engine::Component {
public:
    std::function<void()> act;

protected:
    void update() override {
        if (act) act();
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::GameObject& object = engine.scene().createObject("rider");
    engine::Animator& animator = object.addComponent<engine::Animator>(riderController());

    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.step(kFrame);
    }
};

TEST_F(AnimatorTest, TagQueriesFollowTriggersAndStateEnds) {
    frames(1);
    EXPECT_EQ(animator.currentStateName(), "Run");
    EXPECT_FALSE(animator.currentStateHasTag("Crouch"));
    animator.setTrigger("crouch");
    frames(1);
    EXPECT_EQ(animator.currentStateName(), "Crouch");
    EXPECT_TRUE(animator.currentStateHasTag("Crouch"));
    EXPECT_FALSE(animator.currentStateHasTag("Low"));
    // The frame that took the trigger already played 0.125 s of Crouch, so three more reach its
    // 0.5 s.
    frames(3);  // Crouch ends, CrouchHold carries the tag on
    EXPECT_EQ(animator.currentStateName(), "CrouchHold");
    EXPECT_TRUE(animator.currentStateHasTag("Crouch"));
    EXPECT_TRUE(animator.currentStateHasTag("Low"));
    frames(2);
    EXPECT_EQ(animator.currentStateName(), "Run");
    EXPECT_FALSE(animator.currentStateHasTag("Crouch"));
}

TEST_F(AnimatorTest, ATriggerIsUsedByOneTransitionAndOtherwiseWaits) {
    frames(1);
    animator.setTrigger("jump");
    animator.setTrigger("jump");
    frames(1);
    EXPECT_EQ(animator.currentStateName(), "Jump");
    EXPECT_FALSE(animator.isTriggerSet("jump"));
    // Jump has 0.125 s behind it, so these frames carry it past 0.5 s and back into Run, where a
    // left-over jump would fire again.
    frames(4);
    EXPECT_EQ(animator.currentStateName(), "Run") << "a trigger set twice fired twice";

    // No transition out of Death on "jump": the trigger stays set until one can use it.
    animator.setTrigger("death");
    frames(1);
    animator.setTrigger("jump");
    frames(3);
    EXPECT_EQ(animator.currentStateName(), "Death");
    EXPECT_TRUE(animator.isTriggerSet("jump"));
    animator.setTrigger("revive");
    frames(1);
    EXPECT_EQ(animator.currentStateName(), "Run");
    // Revive was the only transition taken in its frame; the waiting jump is used in the next one.
    frames(1);
    EXPECT_EQ(animator.currentStateName(), "Jump");
    animator.setTrigger("crouch");
    // Jump does lead to Crouch on this trigger, so only the reset keeps the state.
    animator.resetTrigger("crouch");
    frames(1);
    EXPECT_EQ(animator.currentStateName(), "Jump");
}

TEST_F(AnimatorTest, ParametersSetByFrameHooksTakeEffectInTheSameFrame) {
    auto& poker = object.addComponent<Poker>();
    frames(1);
    poker.act = [&] {
        animator.setTrigger("death");
        poker.act = nullptr;
    };
    frames(1);
    EXPECT_EQ(animator.currentStateName(), "Death");
    // Death lasts 1 s, so one frame of play gives a normalized time of 0.125: the new state is
    // advanced in the very frame whose hook asked for it.
    EXPECT_NEAR(animator.normalizedTime(), kFrame, 1e-6f);
}

TEST_F(AnimatorTest, BoolsSwitchStatesBothWaysWithoutRestartingAHeldState) {
    auto c = std::make_shared<engine::AnimatorController>();
    // Both transitions start from "*" and the bool keeps its value, so a condition that held once
    // holds again on the next frame; a state that is already playing must not be entered anew.
    c->state("Single", 1.0f, true).state("Split", 0.5f).onBool("*", "Split", true, "Split").onBool("*", "Split", false,
                                                                                                  "Single");
    auto& coin = engine.scene().createObject("coin").addComponent<engine::Animator>(c);
    frames(1);
    coin.setBool("Split", true);
    frames(2);
    EXPECT_EQ(coin.currentStateName(), "Split");
    EXPECT_NEAR(coin.normalizedTime(), 0.5f, 1e-6f);
    frames(4);
    // Six frames are 0.75 s, past the end of Split: a state that does not loop stays at 1.
    EXPECT_EQ(coin.normalizedTime(), 1.0f);
    coin.setBool("Split", false);
    frames(1);
    EXPECT_EQ(coin.currentStateName(), "Single");
    EXPECT_TRUE(coin.getBool("Split") == false);
}

TEST_F(AnimatorTest, PlayingAStateAtSpeedZeroHoldsItsFirstFrameUntilTheSpeedReturns) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->state("Idle", 1.0f).state("Flame", 2.0f);
    auto& jar = engine.scene().createObject("jar").addComponent<engine::Animator>(c);
    jar.setSpeed(0.0f);
    EXPECT_TRUE(jar.play("Flame"));
    frames(4);
    EXPECT_EQ(jar.currentStateName(), "Flame");
    EXPECT_EQ(jar.normalizedTime(), 0.0f);
    jar.setSpeed(1.0f);
    frames(8);
    EXPECT_NEAR(jar.normalizedTime(), 0.5f, 1e-6f);
    // Unlike a held bool, an explicit play starts the running state over, and at once, without a
    // frame in between.
    jar.play("Flame");
    EXPECT_EQ(jar.normalizedTime(), 0.0f);
    // The last argument is a share of the length, not seconds: 0.25 s would read as 0.125 here.
    jar.play("Flame", 0, 0.25f);
    EXPECT_NEAR(jar.normalizedTime(), 0.25f, 1e-6f);
}

TEST_F(AnimatorTest, LoopingStatesCountTheirLoopsAndTimeStandsStillWhenPaused) {
    frames(12);  // Run loops once a second
    // Twelve frames are 1.5 s, and the whole part counts finished loops rather than wrapping back
    // to 0.
    EXPECT_NEAR(animator.normalizedTime(), 1.5f, 1e-5f);
    engine.time().setTimeScale(0.0f);
    frames(4);
    EXPECT_NEAR(animator.normalizedTime(), 1.5f, 1e-5f);
}

TEST_F(AnimatorTest, AStateMayPlayAtAFloatParameter) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->state("Ride", 1.0f, true).stateSpeedParameter("Ride", "rideSpeed");
    engine::Animator a(c);
    a.advance(0.25f);
    EXPECT_NEAR(a.normalizedTime(), 0.25f, 1e-6f) << "an unset speed parameter counts as 1";
    a.setFloat("rideSpeed", 2.0f);
    a.advance(0.25f);
    EXPECT_NEAR(a.normalizedTime(), 0.75f, 1e-6f);
    EXPECT_EQ(a.getFloat("rideSpeed"), 2.0f);
}

TEST_F(AnimatorTest, LayersPlayIndependently) {
    auto c = std::make_shared<engine::AnimatorController>();
    const std::size_t face = c->addLayer("Face");
    // The first state added to a layer is where it starts, so face begins in Blink, which the
    // single advance below ends exactly.
    c->state("Body", 1.0f, true).state("Blink", 0.25f, false, {}, face).state("Smile", 1.0f, false, {"Happy"}, face);
    c->whenDone("Blink", "Smile", face);
    engine::Animator a(c);
    a.advance(0.25f);
    EXPECT_EQ(a.currentStateName(face), "Smile");
    EXPECT_TRUE(a.currentStateHasTag("Happy", face));
    // Without a layer the question goes to layer 0, where Body has no tags.
    EXPECT_FALSE(a.currentStateHasTag("Happy"));
    EXPECT_EQ(a.currentStateName(0), "Body");
    EXPECT_TRUE(a.play("Blink", face));
    EXPECT_EQ(a.currentStateName(face), "Blink");
}

TEST_F(AnimatorTest, BadNamesAreLoggedAndChangeNothing) {
    engine::LogCapture log;
    EXPECT_FALSE(animator.play("Fly"));
    EXPECT_FALSE(animator.play("Run", 3));
    EXPECT_EQ(animator.currentStateName(), "Run");
    EXPECT_TRUE(log.contains("no animator state \"Fly\" on layer 0"));

    engine::AnimatorController c;
    // The second A is dropped, and neither transition ends up in the list: B does not exist, and
    // "*" does not serve as the source of a state's end.
    c.state("A", 1.0f).state("A", 2.0f).onTrigger("A", "go", "B").whenDone("*", "A");
    EXPECT_TRUE(log.contains("animator state \"A\" defined twice"));
    EXPECT_TRUE(log.contains("animator transition \"A\" -> \"B\" names a missing state"));
    EXPECT_EQ(c.layers()[0].states.size(), 1u);
    EXPECT_TRUE(c.layers()[0].transitions.empty());

    engine::Animator empty(nullptr);
    empty.advance(1.0f);
    EXPECT_EQ(empty.currentStateName(), "");
    EXPECT_FALSE(empty.currentStateHasTag("Crouch"));
    EXPECT_TRUE(log.contains("animator without a controller"));
}

}  // namespace
