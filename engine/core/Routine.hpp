// Routines: C++20 coroutines that wait across frames. A routine is written as a function
// returning Routine that co_awaits waits (scaled seconds, real seconds, a condition, the next
// frame, or another routine). Components start them; the RoutineScheduler resumes them once
// per frame, after the frame hooks.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Component;

// What a suspended routine is waiting for.
struct RoutineWait {
    enum class Kind { NextFrame, ScaledSeconds, RealSeconds, Condition, Child };
    Kind kind = Kind::NextFrame;
    float secondsLeft = 0.0f;
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<promise_type> child;  // the nested routine being awaited

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Frames come from a recycler, so a routine started in play does not allocate once
        // one of its size has run before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle); }
    bool done() const { return !handle || handle.done(); }

    // Resumes the routine if what it waits for has come, given this frame's scaled and
    // unscaled times. Returns true once it has finished.
    bool advance(float scaledDelta, float unscaledDelta);
    // Runs the routine up to its first wait.
    void begin();

    // Awaiting a routine from another runs it at once up to its first wait; the outer routine
    // resumes when the inner one finishes. The awaited Routine is a temporary of the outer
    // frame, so it lives exactly as long as the outer routine waits on it.
    bool await_ready() noexcept {
        begin();
        return done();
    }
    void await_suspend(std::coroutine_handle<promise_type> outer) noexcept {
        outer.promise().wait.kind = RoutineWait::Kind::Child;
        outer.promise().child = handle;
    }
    void await_resume() noexcept {}

private:
    static bool advanceHandle(std::coroutine_handle<promise_type> h, float scaledDelta, float unscaledDelta);

    std::coroutine_handle<promise_type> handle;
};

// Awaitables. `co_await waitSeconds(1.0f)` waits one second of scaled time (it does not
// advance while the time scale is 0); waitRealSeconds counts unscaled time.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

inline WaitAwaiter nextFrame() { return WaitAwaiter{RoutineWait{RoutineWait::Kind::NextFrame, 0.0f, {}}}; }
inline WaitAwaiter waitSeconds(float seconds) {
    return WaitAwaiter{RoutineWait{RoutineWait::Kind::ScaledSeconds, seconds, {}}};
}
inline WaitAwaiter waitRealSeconds(float seconds) {
    return WaitAwaiter{RoutineWait{RoutineWait::Kind::RealSeconds, seconds, {}}};
}
inline WaitAwaiter waitUntil(std::function<bool()> condition) {
    return WaitAwaiter{RoutineWait{RoutineWait::Kind::Condition, 0.0f, std::move(condition)}};
}

// Names a running routine so that its owner can stop it; 0 names none.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// Runs every live routine once per frame. Entries are stopped by marking them; their frames
// are released after the routine phase, never while one of them is executing.
class RoutineScheduler {
public:
    // Room for more routines than play runs at once, so starting one does not allocate.
    RoutineScheduler() {
        entries.reserve(64);
        released.reserve(64);
    }

    RoutineHandle start(Component& owner, Routine routine);
    void stop(RoutineHandle handle);
    void stopAllOf(const Component& owner);
    bool isRunning(RoutineHandle handle) const;
    std::size_t runningCount() const;

    void advance(float scaledDelta, float unscaledDelta);
    void clear();

private:
    struct Entry {
        std::uint64_t id;
        Component* owner;
        Routine routine;
        bool stopped;
        bool fresh;  // started during this frame: its waits count from the next frame
    };
    void releaseStopped();

    std::vector<Entry> entries;
    std::vector<Routine> released;
    std::uint64_t nextId = 1;
    int executing = 0;
};

}  // namespace engine
