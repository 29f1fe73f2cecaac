// One running tween as TweenSystem keeps it: what it drives, from where to where, its clock and
// what to call when it completes. Plain data; only TweenSystem and TweenHandle touch it.
#pragma once

#include "engine/tween/CatmullRomPath.hpp"
#include "engine/tween/Ease.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class GameObject;
class Transform;

enum class TweenSpace { Local, World };
enum class TweenAxis { X = 0, Y = 1, Z = 2 };

struct Tween {
    enum class Kind { Move, MoveAxis, Rotate, Scale, Value, Path };

    Kind kind = Kind::Move;
    // The object whose destruction ends the tween; the transform driven, if any.
    GameObject* owner = nullptr;
    Transform* transform = nullptr;
    const void* id = nullptr;
    TweenSpace space = TweenSpace::Local;
    TweenAxis axis = TweenAxis::X;

    glm::vec3 fromVector{0.0f};
    glm::vec3 toVector{0.0f};
    glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat toRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fromValue = 0.0f;
    float toValue = 0.0f;
    std::function<float()> getter;
    std::function<void(float)> setter;

    // Kept with their storage when the slot is reused (see TweenSystem::clearSlot).
    std::vector<glm::vec3> waypoints;
    CatmullRomPath path;
    int pathResolution = 10;
    float lookAhead = 0.0f;

    float duration = 0.0f;
    float delayLeft = 0.0f;
    float elapsed = 0.0f;
    Ease ease = kDefaultEase;
    bool unscaled = false;
    bool started = false;
    std::function<void()> onComplete;

    // Bookkeeping of the slot the tween lives in, and its neighbours in the owner's list.
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
    std::size_t previousOfOwner = kNoSlot;
    std::size_t nextOfOwner = kNoSlot;
    std::uint32_t generation = 0;
    std::uint64_t eligibleFrom = 0;
    bool live = false;
};

}  // namespace engine
