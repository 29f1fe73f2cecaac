// The game's hold on one tween: set its delay, ease, clock, id and completion callback right
// after creating it, ask whether it still runs, or kill it. Returned by every TweenSystem
// factory; copying is cheap and a handle to a finished tween is harmless.
#pragma once

#include "engine/tween/Ease.hpp"

#include <cstdint>
#include <functional>

namespace engine {

class TweenSystem;
struct Tween;

class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(TweenSystem& system, std::uint64_t key) : system(&system), tweenKey(key) {}

    // Settings apply while the tween has not started (before its delay ran out); later
    // calls are ignored, except onComplete, which may be set until the tween ends.
    TweenHandle& setDelay(float seconds);
    TweenHandle& setEase(Ease ease);
    // Unscaled tweens run on real frame time: they keep going while the game is paused.
    TweenHandle& setUnscaled(bool value = true);
    TweenHandle& setId(const void* id);
    TweenHandle& onComplete(std::function<void()> callback);

    bool isActive() const;
    // Stops the tween where it stands; its completion callback does not run.
    void kill();
    std::uint64_t key() const { return tweenKey; }

private:
    Tween* pending() const;
    Tween* running() const;

    TweenSystem* system = nullptr;
    std::uint64_t tweenKey = 0;
};

}  // namespace engine
