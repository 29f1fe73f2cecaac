/*
 * Runs coroutines through engine steps and reads their progress from a counter. Waiter's routines
 * raise steps around their waits, so the count tells which waits are over. The fixture's frames()
 * moves time on by 0.1 s a step unless told otherwise; a routine continues inside such a step,
 * apart from its first stretch, which runs during startRoutine(). The last test watches the memory
 * of routine frames instead: each routine checks a block it holds across its waits.
 */
#include "engine/core/Engine.hpp"

#include <gtest/gtest.h>

#include <array>

using namespace engine;

namespace {

class Waiter : public Component {
public:
    int steps = 0;
    Routine scaledWait(float seconds) {
        ++steps;
        co_await waitSeconds(seconds);
        ++steps;
    }
    Routine realWait(float seconds) {
        ++steps;
        co_await waitRealSeconds(seconds);
        ++steps;
    }
    Routine inner() {
        co_await nextFrame();
        ++steps;
    }
    // The flag is taken by reference and must outlive the routine, which reads it again on later
    // frames.
    Routine outer(bool& flag) {
        co_await inner();
        co_await waitUntil([&] { return flag; });
        ++steps;
    }
};

// Keeps a block of its own across waits: a routine whose frame memory is handed to another
// while it still runs would find its block changed.
template <std::size_t Bytes>
Routine holdBlock(int seed, int waits, int& intact) {
    std::array<unsigned char, Bytes> block{};
    // The cast wraps at 256, so seed 80 at index 200 stores 280 - 256 = 24; the check after the
    // waits repeats the same sum.
    for (std::size_t i = 0; i < Bytes; ++i) block[i] = static_cast<unsigned char>(seed + static_cast<int>(i));
    for (int w = 0; w < waits; ++w) co_await nextFrame();
    bool same = true;
    for (std::size_t i = 0; i < Bytes; ++i) same = same && block[i] == static_cast<unsigned char>(seed + static_cast<int>(i));
    intact += same;
}

struct RoutineFixture : ::testing::Test {
    Engine engine;
    // object needs engine and waiter needs object, so the order of declaration must stay.
    GameObject& object = engine.scene().createObject("waiter");
    Waiter& waiter = object.addComponent<Waiter>();
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine.step(dt);
    }
};

TEST_F(RoutineFixture, ScaledWaitsStandStillAtTimeScaleZeroRealWaitsGoOn) {
    waiter.startRoutine(waiter.scaledWait(1.0f));
    EXPECT_EQ(waiter.steps, 1) << "runs at once up to its first wait";
    waiter.startRoutine(waiter.realWait(1.0f));
    EXPECT_EQ(waiter.steps, 2);
    engine.time().setTimeScale(0.0f);
    // 1.5 s of unscaled time pass, more than the real wait's 1 s, while scaled time gains nothing.
    frames(15);
    EXPECT_EQ(waiter.steps, 3) << "only the real-time wait is over";
    engine.time().setTimeScale(1.0f);
    // 0.9 s of scaled time is still short of 1 s; two more frames reach 1.1 s, so rounding near
    // 1.0 does not matter.
    frames(9);
    EXPECT_EQ(waiter.steps, 3);
    frames(2);
    EXPECT_EQ(waiter.steps, 4);
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST_F(RoutineFixture, DeactivatingOrDisablingStopsRoutinesAndStartingOnAnInactiveObjectDoesNothing) {
    waiter.startRoutine(waiter.scaledWait(0.5f));
    object.setActive(false);
    object.setActive(true);
    frames(10);
    EXPECT_EQ(waiter.steps, 1);

    waiter.startRoutine(waiter.scaledWait(0.5f));
    waiter.setEnabled(false);
    waiter.setEnabled(true);
    frames(10);
    EXPECT_EQ(waiter.steps, 2);

    object.setActive(false);
    // The refused routine's body does not begin, or steps would already be 3: calling scaledWait()
    // only creates it.
    EXPECT_FALSE(waiter.startRoutine(waiter.scaledWait(0.1f)));
    EXPECT_EQ(waiter.steps, 2);
}

TEST_F(RoutineFixture, NestedRoutinesAndConditionsAndStopByHandle) {
    bool flag = false;
    RoutineHandle handle = waiter.startRoutine(waiter.outer(flag));
    EXPECT_TRUE(engine.routines().isRunning(handle));
    frames(1);
    EXPECT_EQ(waiter.steps, 0) << "a wait counts from the frame after the start";
    frames(1);
    EXPECT_EQ(waiter.steps, 1);
    frames(5);
    EXPECT_EQ(waiter.steps, 1);
    flag = true;
    frames(1);
    EXPECT_EQ(waiter.steps, 2);
    EXPECT_FALSE(engine.routines().isRunning(handle));

    handle = waiter.startRoutine(waiter.scaledWait(0.2f));
    waiter.stopRoutine(handle);
    frames(5);
    EXPECT_EQ(waiter.steps, 3);
}

TEST_F(RoutineFixture, DestroyingTheOwnerReleasesItsRoutines) {
    waiter.startRoutine(waiter.scaledWait(5.0f));
    EXPECT_EQ(engine.routines().runningCount(), 1u);
    engine.scene().destroy(object);
    EXPECT_EQ(engine.routines().runningCount(), 0u);
    frames(3);
}

}  // namespace

TEST_F(RoutineFixture, FramesOfEndedRoutinesAreReusedWithoutDisturbingRunningOnes) {
    // Generations of routines of three frame sizes, started while others of the same sizes are
    // halfway through their waits, so kept frames are handed out again and again.
    int intact = 0, started = 0;
    // 12 generations of 4 rounds with 3 routines each start 144, and intact must reach that
    // number.
    for (int generation = 0; generation < 12; ++generation) {
        for (int i = 0; i < 4; ++i, started += 3) {
            waiter.startRoutine(holdBlock<40>(generation * 7 + i, 1 + i % 3, intact));
            waiter.startRoutine(holdBlock<300>(generation * 5 + i, 2 + i % 2, intact));
            waiter.startRoutine(holdBlock<1500>(generation * 3 + i, 1 + i % 4, intact));
        }
        // Two frames finish the routines with one wait and leave those with three or four running
        // into the next generation.
        frames(2);
    }
    frames(5);
    EXPECT_EQ(engine.routines().runningCount(), 0u);
    EXPECT_EQ(intact, started);
}
