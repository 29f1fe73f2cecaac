// Every running tween of the engine: moves, turns and scales of transforms, floats through a
// reference or a getter and setter, and moves along Catmull-Rom paths. Owned by Engine and
// advanced once a frame in the tweens phase (after routines, before late hooks).
//
// A tween reads its start value when it starts (after its delay), eases with kDefaultEase
// unless told otherwise, runs on scaled frame time unless made unscaled, and on its last step
// lands exactly on the target and then calls its completion callback. Killing a tween leaves
// the value where it stands and runs no callback. Tweens belong to an object: destroying it
// kills them (the scene hands every object it destroys to killTweensOf); switching it off does
// not stop them. A tween created during the
// tweens phase (say, in a completion callback) takes its first step in the next frame; one
// created earlier in a frame steps in it.
#pragma once

#include "engine/tween/Tween.hpp"
#include "engine/tween/TweenHandle.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

namespace engine {

class GameObject;
class Transform;

struct PathOptions {
    TweenSpace space = TweenSpace::Local;
    // Samples per segment for measuring the curve, so the pace along it is even.
    int resolution = 10;
    // When above 0, the object turns to face (its +z) towards the point this fraction of
    // the path ahead; 0 leaves its rotation alone.
    float lookAhead = 0.0f;
};

class TweenSystem {
public:
    TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    TweenHandle move(Transform& target, const glm::vec3& to, float duration, TweenSpace space = TweenSpace::Local);
    // One coordinate only; the other two follow whatever else moves them.
    TweenHandle moveAxis(Transform& target, TweenAxis axis, float to, float duration,
                         TweenSpace space = TweenSpace::Local);
    // To Euler angles in degrees, the short way round.
    TweenHandle rotate(Transform& target, const glm::vec3& toEulerDegrees, float duration,
                       TweenSpace space = TweenSpace::Local);
    TweenHandle scale(Transform& target, const glm::vec3& to, float duration);
    TweenHandle scale(Transform& target, float uniform, float duration);
    // A float owned by (a component of) owner. Its id is the float's address.
    TweenHandle value(GameObject& owner, float& target, float to, float duration);
    TweenHandle value(GameObject& owner, std::function<float()> get, std::function<void(float)> set, float to,
                      float duration);
    // From where the object stands when the tween starts, through points (a first point at
    // that very place is not repeated).
    TweenHandle path(Transform& target, std::span<const glm::vec3> points, float duration,
                     const PathOptions& options = {});
    TweenHandle path(Transform& target, std::initializer_list<glm::vec3> points, float duration,
                     const PathOptions& options = {}) {
        return path(target, std::span<const glm::vec3>(points.begin(), points.size()), duration, options);
    }

    // Each returns how many tweens it killed. Of a transform: its moves, turns, scales and
    // paths. Of an object: those and every float tween owned by it.
    std::size_t killTweensOf(const Transform& target);
    std::size_t killTweensOf(const GameObject& owner);
    std::size_t killTweensWithId(const void* id);
    void killAll();

    bool isTweening(const GameObject& owner) const;
    std::size_t activeCount() const { return liveCount; }

    void advance(float scaledDelta, float unscaledDelta);

    // For TweenHandle: the live tween with that key, or nullptr.
    Tween* find(std::uint64_t key);
    void kill(std::uint64_t key);

private:
    TweenHandle create(Tween::Kind kind, GameObject& owner, Transform* transform, float duration);
    void start(std::size_t slot);
    void apply(std::size_t slot, float eased);
    void retire(std::size_t slot);
    void release(std::size_t slot);
    void clearSlot(Tween& tween, std::uint32_t generation);
    std::size_t addSlot();
    template <class Match>
    std::size_t killMatching(Match&& match);
    template <class Match>
    std::size_t killOwnedBy(const GameObject& owner, Match&& match);

    std::vector<Tween> slots;
    std::vector<std::size_t> freeSlots;
    std::vector<std::size_t> retired;
    std::size_t liveCount = 0;
    std::uint64_t advanceSerial = 0;
    bool advancing = false;
};

}  // namespace engine
