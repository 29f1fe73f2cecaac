// Tweens live in reusable slots addressed by (generation, slot) keys, so a stale handle finds
// nothing and a steady frame allocates nothing; the slots keep their path storage when reused.
// The live tweens of each object form a list through their slots, headed in the object, so
// killing an object's tweens visits only those. User code (setters, getters, callbacks) may create or
// kill tweens at any moment, so a slot is looked up again after every such call and slots
// retired during a frame are only released after the pass.
#include "engine/tween/TweenSystem.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Seconds of slack when a delay or a duration is compared with a sum of frame steps, so rounding
// does not cost an extra frame.
constexpr float kFinishTolerance = 1e-6f;

// Generation in the high 32 bits, slot plus one in the low ones. The plus one keeps 0 free to mean
// no tween: generation 0 in slot 0 gives key 1.
std::uint64_t makeKey(std::uint32_t generation, std::size_t slot) {
    return (static_cast<std::uint64_t>(generation) << 32) | static_cast<std::uint64_t>(slot + 1);
}

// Euler angles of exactly 180 degrees land on a quaternion whose tiny rounding residue would
// pick the direction of the half turn at random; snapped to zero, the sign given wins.
glm::quat fromEulerDegrees(const glm::vec3& degrees) {
    glm::quat q(glm::radians(degrees));
    for (int i = 0; i < 4; ++i)
        if (std::abs(q[i]) < 1e-6f) q[i] = 0.0f;
    return glm::normalize(q);
}

// Rotation that turns +z along direction. A direction too short to normalize gives the fallback,
// so an object on a path that stands still keeps its rotation.
glm::quat facing(const glm::vec3& direction, const glm::quat& fallback) {
    const float len = glm::length(direction);
    if (len < 1e-6f) return fallback;
    const glm::vec3 forward = direction / len;
    glm::vec3 up(0.0f, 1.0f, 0.0f);
    // Within about 2.6 degrees of vertical, the usual up is nearly parallel to forward and fixes
    // no sideways axis, so +z takes its place.
    if (std::abs(glm::dot(forward, up)) > 0.999f) up = glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::quatLookAtLH(forward, up);
}

}  // namespace

namespace {

// Any slot may come to hold a path; with room for a usual one from the start, a path tween in
// play does not allocate.
constexpr std::size_t usualPathPoints = 8;

}  // namespace

// Room for more tweens than play ever runs at once, and the first slots made ready, so
// starting a tween does not allocate.
TweenSystem::TweenSystem() {
    constexpr std::size_t tweensExpected = 256;
    constexpr std::size_t slotsPrepared = 64;
    // The three lists get the same room, since a slot index may end up in either of the other two.
    slots.reserve(tweensExpected);
    freeSlots.reserve(tweensExpected);
    retired.reserve(tweensExpected);
    for (std::size_t i = 0; i < slotsPrepared; ++i) addSlot();
    // Handed out from the back: the lowest slots first, so the walk over the slots stays short.
    for (std::size_t i = slotsPrepared; i-- > 0;) freeSlots.push_back(i);
}

// Appending may move the slots, so a Tween reference or pointer held across this call can dangle.
// The new slot is not put on the free list; that is left to the caller.
std::size_t TweenSystem::addSlot() {
    slots.emplace_back();
    slots.back().waypoints.reserve(usualPathPoints);
    // One point more than the waypoints, for the start position that start() puts in front of
    // them.
    slots.back().path.reserve(usualPathPoints + 1, PathOptions{}.resolution);
    return slots.size() - 1;
}

// Shared first half of the factories: takes a slot, resets it and links it to its owner. For a
// destroyed owner the handle is empty, its key is 0 and find gives null, which is why each factory
// checks find before filling in the rest.
TweenHandle TweenSystem::create(Tween::Kind kind, GameObject& owner, Transform* transform, float duration) {
    if (owner.isDestroyed()) {
        Log::debug("tween of destroyed object \"" + owner.name() + "\" ignored");
        return {};
    }
    std::size_t slot = 0;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = addSlot();
    }
    Tween& tween = slots[slot];
    // The generation stays as it is here; release already raised it when the previous tween left
    // the slot.
    clearSlot(tween, tween.generation);
    tween.kind = kind;
    tween.owner = &owner;
    // Linked in at the head of the owner's list, so no walk is needed. The old head, if there is
    // one, must point back to this slot or retire could not unlink it later.
    tween.nextOfOwner = owner.firstTweenSlot;
    if (owner.firstTweenSlot != Tween::kNoSlot) slots[owner.firstTweenSlot].previousOfOwner = slot;
    owner.firstTweenSlot = slot;
    tween.transform = transform;
    tween.duration = std::max(0.0f, duration);
    // With the serial at 7 between frames, the tween is eligible from 8, which the next advance
    // reaches. Created inside that pass, when the serial is already 8, it gets 9 and waits a
    // frame.
    tween.eligibleFrom = advanceSerial + 1;
    tween.live = true;
    ++liveCount;
    return TweenHandle(*this, makeKey(tween.generation, slot));
}

// Only the target is stored; the start position is read in start(), so whatever moves the object
// during a delay is taken into account.
TweenHandle TweenSystem::move(Transform& target, const glm::vec3& to, float duration, TweenSpace space) {
    TweenHandle handle = create(Tween::Kind::Move, target.gameObject(), &target, duration);
    if (Tween* tween = find(handle.key())) {
        tween->toVector = to;
        tween->space = space;
    }
    return handle;
}

TweenHandle TweenSystem::moveAxis(Transform& target, TweenAxis axis, float to, float duration, TweenSpace space) {
    TweenHandle handle = create(Tween::Kind::MoveAxis, target.gameObject(), &target, duration);
    if (Tween* tween = find(handle.key())) {
        tween->axis = axis;
        tween->toValue = to;
        tween->space = space;
    }
    return handle;
}

TweenHandle TweenSystem::rotate(Transform& target, const glm::vec3& toEulerDegrees, float duration, TweenSpace space) {
    TweenHandle handle = create(Tween::Kind::Rotate, target.gameObject(), &target, duration);
    if (Tween* tween = find(handle.key())) {
        // Converted once here, so each step only interpolates between two quaternions.
        tween->toRotation = fromEulerDegrees(toEulerDegrees);
        tween->space = space;
    }
    return handle;
}

TweenHandle TweenSystem::scale(Transform& target, const glm::vec3& to, float duration) {
    TweenHandle handle = create(Tween::Kind::Scale, target.gameObject(), &target, duration);
    if (Tween* tween = find(handle.key())) tween->toVector = to;
    return handle;
}

TweenHandle TweenSystem::scale(Transform& target, float uniform, float duration) {
    return scale(target, glm::vec3(uniform), duration);
}

// Wraps the float's address in a getter and setter. The float must stay at that address while the
// tween lives, since both lambdas read and write through it.
TweenHandle TweenSystem::value(GameObject& owner, float& target, float to, float duration) {
    float* const address = &target;
    TweenHandle handle = value(
        owner, [address] { return *address; }, [address](float v) { *address = v; }, to, duration);
    // Takes effect because a tween just created has not started. killTweensWithId with the float's
    // address then stops it.
    handle.setId(address);
    return handle;
}

TweenHandle TweenSystem::value(GameObject& owner, std::function<float()> get, std::function<void(float)> set, float to,
                               float duration) {
    // Checked before a slot is taken, because start and apply call both functions without testing
    // them.
    if (!get || !set) {
        Log::warning("float tween on \"" + owner.name() + "\" without a getter or setter ignored");
        return {};
    }
    TweenHandle handle = create(Tween::Kind::Value, owner, nullptr, duration);
    if (Tween* tween = find(handle.key())) {
        tween->getter = std::move(get);
        tween->setter = std::move(set);
        tween->toValue = to;
    }
    return handle;
}

TweenHandle TweenSystem::path(Transform& target, std::span<const glm::vec3> points, float duration,
                              const PathOptions& options) {
    // start() reads the first waypoint without a check, so an empty list must not get past this
    // point.
    if (points.empty()) {
        Log::warning("path tween on \"" + target.gameObject().name() + "\" without points ignored");
        return {};
    }
    TweenHandle handle = create(Tween::Kind::Path, target.gameObject(), &target, duration);
    if (Tween* tween = find(handle.key())) {
        // Copied, as the caller's points may be gone before the delay runs out; assign reuses the
        // room the slot already has.
        tween->waypoints.assign(points.begin(), points.end());
        tween->space = options.space;
        tween->pathResolution = options.resolution;
        tween->lookAhead = std::max(0.0f, options.lookAhead);
    }
    return handle;
}

// The pointer holds only until the slots next grow. Both checks are needed: live rejects a tween
// retired in the current pass whose generation has not changed yet, and generation rejects a slot
// since given to another tween.
Tween* TweenSystem::find(std::uint64_t key) {
    if (key == 0) return nullptr;
    // Should the low half be 0, the subtraction wraps to a huge index and the range check below
    // turns it away.
    const std::size_t slot = static_cast<std::size_t>(key & 0xffffffffu) - 1;
    const auto generation = static_cast<std::uint32_t>(key >> 32);
    if (slot >= slots.size()) return nullptr;
    Tween& tween = slots[slot];
    return tween.live && tween.generation == generation ? &tween : nullptr;
}

void TweenSystem::kill(std::uint64_t key) {
    if (find(key)) retire(static_cast<std::size_t>(key & 0xffffffffu) - 1);
}

// Ends a tween without running its callback. A second call for the same slot does nothing, so
// liveCount drops once and the slot is not queued twice.
void TweenSystem::retire(std::size_t slot) {
    Tween& tween = slots[slot];
    if (!tween.live) return;
    tween.live = false;
    --liveCount;
    // Unlinked at once: the owner may go before a deferred release.
    if (tween.previousOfOwner != Tween::kNoSlot) slots[tween.previousOfOwner].nextOfOwner = tween.nextOfOwner;
    else tween.owner->firstTweenSlot = tween.nextOfOwner;
    if (tween.nextOfOwner != Tween::kNoSlot) slots[tween.nextOfOwner].previousOfOwner = tween.previousOfOwner;
    tween.previousOfOwner = tween.nextOfOwner = Tween::kNoSlot;
    // During a pass the slot must not be handed out again. If a setter killed its own tween and
    // made a new one, that one could land in the same slot, and advance would take it for the
    // tween it was stepping.
    if (advancing) {
        retired.push_back(slot);
    } else {
        release(slot);
    }
}

// Raising the generation is what makes old keys to this slot fail. The tween must already be
// unlinked, since the reset wipes its neighbours.
void TweenSystem::release(std::size_t slot) {
    Tween& tween = slots[slot];
    clearSlot(tween, tween.generation + 1);
    freeSlots.push_back(slot);
}

// Moves the waypoints and path out, resets all other fields to their defaults and moves the two
// back, so their storage survives. The path keeps its old curve until start() rebuilds it.
void TweenSystem::clearSlot(Tween& tween, std::uint32_t generation) {
    std::vector<glm::vec3> waypoints = std::move(tween.waypoints);
    CatmullRomPath path = std::move(tween.path);
    tween = Tween{};
    waypoints.clear();
    tween.waypoints = std::move(waypoints);
    tween.path = std::move(path);
    tween.generation = generation;
}

template <class Match>
std::size_t TweenSystem::killMatching(Match&& match) {
    std::size_t killed = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].live && match(slots[i])) {
            retire(i);
            ++killed;
        }
    }
    return killed;
}

// Float tweens have a null transform, so they do not match and keep running.
std::size_t TweenSystem::killTweensOf(const Transform& target) {
    const GameObject* const owner = &target.gameObject();
    return killOwnedBy(*owner, [&](const Tween& t) { return t.transform == &target; });
}

std::size_t TweenSystem::killTweensOf(const GameObject& owner) {
    return killOwnedBy(owner, [](const Tween&) { return true; });
}

template <class Match>
std::size_t TweenSystem::killOwnedBy(const GameObject& owner, Match&& match) {
    std::size_t killed = 0;
    for (std::size_t slot = owner.firstTweenSlot; slot != Tween::kNoSlot;) {
        // Read before retire, which resets the link.
        const std::size_t next = slots[slot].nextOfOwner;
        if (match(slots[slot])) {
            retire(slot);
            ++killed;
        }
        slot = next;
    }
    return killed;
}

std::size_t TweenSystem::killTweensWithId(const void* id) {
    // Null is the id of each tween that was given none, so matching it would kill all of those.
    if (!id) return 0;
    return killMatching([&](const Tween& t) { return t.id == id; });
}

void TweenSystem::killAll() {
    killMatching([](const Tween&) { return true; });
}

// Tweens still waiting out their delay count too. retire unlinks at once, so the answer is also
// right in the middle of a pass.
bool TweenSystem::isTweening(const GameObject& owner) const {
    return owner.firstTweenSlot != Tween::kNoSlot;
}

// Reads the start values, once, when the delay has run out. It can call the getter, so the caller
// must check afterwards that the tween is still live.
void TweenSystem::start(std::size_t slot) {
    Tween& tween = slots[slot];
    // Set before the getter runs, so from here on the handle's pending settings are ignored.
    tween.started = true;
    Transform* const transform = tween.transform;
    const bool local = tween.space == TweenSpace::Local;
    switch (tween.kind) {
        case Tween::Kind::Move:
        case Tween::Kind::MoveAxis:
            tween.fromVector = local ? transform->localPosition() : transform->position();
            // Used by MoveAxis alone: for axis Y it picks component 1 of the position just read.
            tween.fromValue = tween.fromVector[static_cast<int>(tween.axis)];
            break;
        case Tween::Kind::Rotate:
            tween.fromRotation = local ? transform->localRotation() : transform->rotation();
            break;
        case Tween::Kind::Scale:
            tween.fromVector = transform->localScale();
            break;
        case Tween::Kind::Value: {
            // The getter is game code; it may create tweens and move the slots.
            const float from = tween.getter();
            slots[slot].fromValue = from;
            break;
        }
        case Tween::Kind::Path: {
            const glm::vec3 here = local ? transform->localPosition() : transform->position();
            tween.fromRotation = local ? transform->localRotation() : transform->rotation();
            // A first point at the very place the object stands is not repeated.
            const std::span<const glm::vec3> ahead(tween.waypoints);
            // The first point is dropped when it lies within 1e-5 of the object; a zero-length
            // first segment is avoided that way. With a single such point the curve is just the
            // start position.
            const bool startsHere = glm::length(ahead.front() - here) <= 1e-5f;
            tween.path.rebuild(here, startsHere ? ahead.subspan(1) : ahead, tween.pathResolution);
            break;
        }
    }
}

// Writes the value for an eased fraction from 0 to 1. The setter is game code and may kill this
// tween, so advance looks at the slot again afterwards.
void TweenSystem::apply(std::size_t slot, float eased) {
    Tween& tween = slots[slot];
    Transform* const transform = tween.transform;
    const bool local = tween.space == TweenSpace::Local;
    switch (tween.kind) {
        case Tween::Kind::Move: {
            const glm::vec3 p = glm::mix(tween.fromVector, tween.toVector, eased);
            local ? transform->setLocalPosition(p) : transform->setPosition(p);
            break;
        }
        case Tween::Kind::MoveAxis: {
            // Read afresh at each step, so the two other coordinates keep what another tween or
            // game code gave them.
            glm::vec3 p = local ? transform->localPosition() : transform->position();
            p[static_cast<int>(tween.axis)] = tween.fromValue + (tween.toValue - tween.fromValue) * eased;
            local ? transform->setLocalPosition(p) : transform->setPosition(p);
            break;
        }
        case Tween::Kind::Rotate: {
            // The last step writes the target itself instead of a slerp result, which could carry
            // rounding error.
            const glm::quat q = eased >= 1.0f ? tween.toRotation : glm::slerp(tween.fromRotation, tween.toRotation, eased);
            local ? transform->setLocalRotation(q) : transform->setRotation(q);
            break;
        }
        case Tween::Kind::Scale:
            transform->setLocalScale(glm::mix(tween.fromVector, tween.toVector, eased));
            break;
        case Tween::Kind::Value:
            tween.setter(tween.fromValue + (tween.toValue - tween.fromValue) * eased);
            break;
        case Tween::Kind::Path: {
            const glm::vec3 p = tween.path.pointAt(eased);
            local ? transform->setLocalPosition(p) : transform->setPosition(p);
            if (tween.lookAhead > 0.0f) {
                // With lookAhead 0.1 and eased 0.95, ahead is cut to 1 and the object faces the
                // end point. At eased 1 nothing lies ahead, so the direction runs from the point
                // at 0.9 to the end, and the object keeps facing the way it came in.
                const float ahead = std::min(1.0f, eased + tween.lookAhead);
                const glm::vec3 direction = ahead > eased ? tween.path.pointAt(ahead) - p
                                                          : p - tween.path.pointAt(std::max(0.0f, eased - tween.lookAhead));
                const glm::quat current = local ? transform->localRotation() : transform->rotation();
                const glm::quat q = facing(direction, current);
                local ? transform->setLocalRotation(q) : transform->setRotation(q);
            }
            break;
        }
    }
}

// One pass over the slots: skip, wait out the delay, start, step, and on the last step retire and
// call back. Slots are indexed anew after game code has run, because that code may have made them
// move.
void TweenSystem::advance(float scaledDelta, float unscaledDelta) {
    ++advanceSerial;
    advancing = true;
    // Fixed before the loop, so slots appended by game code during the pass are not visited.
    const std::size_t count = slots.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!slots[i].live || slots[i].eligibleFrom > advanceSerial) continue;
        // Also covers an owner marked destroyed whose tweens have not been killed yet; the
        // callback is dropped.
        if (slots[i].owner->isDestroyed()) {
            retire(i);
            continue;
        }
        float step = slots[i].unscaled ? unscaledDelta : scaledDelta;
        if (!slots[i].started) {
            // A delay of 0.05 and a step of 0.08 leave -0.03, so the tween starts and moves by
            // 0.03 in this frame. Without a delay the same sum hands back the whole step.
            slots[i].delayLeft -= step;
            if (slots[i].delayLeft > kFinishTolerance) continue;
            // The part of the frame after the delay ran out counts towards the tween.
            step = -std::min(0.0f, slots[i].delayLeft);
            start(i);
            // The getter may have killed the tween.
            if (!slots[i].live) continue;
        }
        Tween& tween = slots[i];
        tween.elapsed += step;
        // A duration of 0 finishes here at once, so the division below never sees it.
        const bool finished = tween.elapsed >= tween.duration - kFinishTolerance;
        const float progress = finished ? 1.0f : tween.elapsed / tween.duration;
        apply(i, finished ? 1.0f : applyEase(tween.ease, progress));
        if (!finished || !slots[i].live) continue;
        // Moved out before retire and before the call: the callback may create tweens and move the
        // slots, which would pull the function away while it runs.
        std::function<void()> callback = std::move(slots[i].onComplete);
        // Retired first, so inside the callback the tween is no longer active and a follow-up
        // tween can be made freely.
        retire(i);
        if (callback) callback();
    }
    // Cleared before the releases, so later kills free their slots directly.
    advancing = false;
    for (const std::size_t slot : retired) release(slot);
    retired.clear();
}

}  // namespace engine
