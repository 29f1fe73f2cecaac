// Resumption rules of routines and the per-frame scheduler.
#include "engine/core/Routine.hpp"

#include "engine/core/Log.hpp"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <array>
#include <new>

namespace engine {

namespace {

// A free list per size class of coroutine frame, threaded through the freed frames. Written
// here because the standard offers no pool for coroutine frames and a general one would be a
// dependency for a few lines. One set of lists per thread; what they keep is freed when the
// thread ends, and frames that end after that (statics going last) are freed directly.
struct FreeFrame {
    FreeFrame* next;
};
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are kept
thread_local std::array<FreeFrame*, kClasses> freeFrames{};
thread_local bool recyclerClosed = false;

struct RecyclerCloser {
    ~RecyclerCloser() {
        recyclerClosed = true;
        for (std::size_t sizeClass = 0; sizeClass < kClasses; ++sizeClass)
            while (FreeFrame* const frame = freeFrames[sizeClass]) {
                freeFrames[sizeClass] = frame->next;
                ASAN_UNPOISON_MEMORY_REGION(frame, (sizeClass + 1) * kGrain);
                ::operator delete(frame);
            }
    }
};
thread_local RecyclerCloser recyclerCloser;

std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

void* takeFrame(std::size_t size) {
    const std::size_t sizeClass = classOf(size);
    if (sizeClass >= kClasses || recyclerClosed) return ::operator new(size);
    (void)&recyclerCloser;  // brings the closer to life on this thread
    if (FreeFrame* frame = freeFrames[sizeClass]) {
        ASAN_UNPOISON_MEMORY_REGION(frame, (sizeClass + 1) * kGrain);
        freeFrames[sizeClass] = frame->next;
        return frame;
    }
    return ::operator new((sizeClass + 1) * kGrain);
}

void giveFrame(void* frame, std::size_t size) noexcept {
    const std::size_t sizeClass = classOf(size);
    if (sizeClass >= kClasses || recyclerClosed) {
        ::operator delete(frame);
        return;
    }
    freeFrames[sizeClass] = ::new (frame) FreeFrame{freeFrames[sizeClass]};
    // A kept frame is off limits until it is handed out again: the address sanitizer reports
    // a routine used after it ended, as it would for a freed frame. Its link stays readable.
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(frame) + sizeof(FreeFrame),
                              (sizeClass + 1) * kGrain - sizeof(FreeFrame));
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return takeFrame(size); }

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept { giveFrame(frame, size); }

void Routine::promise_type::unhandled_exception() {
    Log::error("a routine ended with an exception; it is stopped");
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = other.handle;
        other.handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

void Routine::begin() {
    if (handle && !handle.done()) handle.resume();
}

bool Routine::advance(float scaledDelta, float unscaledDelta) {
    return !handle || advanceHandle(handle, scaledDelta, unscaledDelta);
}

bool Routine::advanceHandle(std::coroutine_handle<promise_type> h, float scaledDelta, float unscaledDelta) {
    if (h.done()) return true;
    RoutineWait& wait = h.promise().wait;
    switch (wait.kind) {
        case RoutineWait::Kind::NextFrame:
            break;
        case RoutineWait::Kind::ScaledSeconds:
            wait.secondsLeft -= scaledDelta;
            if (wait.secondsLeft > 0.0f) return false;
            break;
        case RoutineWait::Kind::RealSeconds:
            wait.secondsLeft -= unscaledDelta;
            if (wait.secondsLeft > 0.0f) return false;
            break;
        case RoutineWait::Kind::Condition:
            if (wait.condition && !wait.condition()) return false;
            break;
        case RoutineWait::Kind::Child:
            if (!advanceHandle(h.promise().child, scaledDelta, unscaledDelta)) return false;
            h.promise().child = {};
            break;
    }
    wait = RoutineWait{};
    h.resume();
    return h.done();
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    if (!routine.valid()) return RoutineHandle{};
    const std::uint64_t id = nextId++;
    entries.push_back(Entry{id, &owner, std::move(routine), false, true});
    // Index again after begin(): the routine may start others and move the vector.
    const std::size_t index = entries.size() - 1;
    ++executing;
    entries[index].routine.begin();
    --executing;
    if (entries[index].routine.done()) entries[index].stopped = true;
    if (executing == 0) releaseStopped();
    return RoutineHandle{id};
}

void RoutineScheduler::stop(RoutineHandle handle) {
    for (auto& entry : entries)
        if (entry.id == handle.id) entry.stopped = true;
    if (executing == 0) releaseStopped();
}

void RoutineScheduler::stopAllOf(const Component& owner) {
    bool any = false;
    for (auto& entry : entries)
        if (entry.owner == &owner && !entry.stopped) entry.stopped = any = true;
    if (any && executing == 0) releaseStopped();
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.id == handle.id && !e.stopped; });
}

std::size_t RoutineScheduler::runningCount() const {
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.stopped; }));
}

void RoutineScheduler::advance(float scaledDelta, float unscaledDelta) {
    ++executing;
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries[i].stopped) continue;
        if (entries[i].fresh) {
            entries[i].fresh = false;
            continue;
        }
        // A routine may start others while it runs, which can move the vector: index again.
        const bool finished = entries[i].routine.advance(scaledDelta, unscaledDelta);
        if (finished) entries[i].stopped = true;
    }
    for (std::size_t i = count; i < entries.size(); ++i) entries[i].fresh = false;
    --executing;
    releaseStopped();
}

void RoutineScheduler::releaseStopped() {
    // The finished routines are moved out before they are destroyed, so destructors that stop
    // other routines never touch the list while it is being compacted. Both lists keep their
    // storage from frame to frame.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].stopped) {
            released.push_back(std::move(entries[i].routine));
            continue;
        }
        if (kept != i) entries[kept] = std::move(entries[i]);
        ++kept;
    }
    if (released.empty()) return;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end());
    ++executing;
    released.clear();
    --executing;
}

void RoutineScheduler::clear() {
    for (auto& entry : entries) entry.stopped = true;
    if (executing == 0) releaseStopped();
}

}  // namespace engine
