// Resumption rules of routines and the per-frame scheduler.
#include "engine/core/Routine.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>

namespace engine {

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
    // Moving the finished routines out before destroying them keeps destructors that stop
    // other routines from touching the vector while it is being compacted.
    std::vector<Routine> released;
    auto keep = std::stable_partition(entries.begin(), entries.end(), [](const Entry& e) { return !e.stopped; });
    if (keep == entries.end()) return;
    released.reserve(static_cast<std::size_t>(entries.end() - keep));
    for (auto it = keep; it != entries.end(); ++it) released.push_back(std::move(it->routine));
    entries.erase(keep, entries.end());
    ++executing;
    released.clear();
    --executing;
}

void RoutineScheduler::clear() {
    for (auto& entry : entries) entry.stopped = true;
    if (executing == 0) releaseStopped();
}

}  // namespace engine
