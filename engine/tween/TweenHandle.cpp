// Each setter looks the tween up again by key, so a handle outliving its tween does nothing.
#include "engine/tween/TweenHandle.hpp"

#include "engine/tween/TweenSystem.hpp"

#include <algorithm>

namespace engine {

// Looked up anew on each call because the system's slots may move in memory, so the pointer must
// not be kept. A default handle has no system and gives null.
Tween* TweenHandle::running() const { return system ? system->find(tweenKey) : nullptr; }

// Gives null once the start value has been read, which is what makes late settings do nothing.
Tween* TweenHandle::pending() const {
    Tween* tween = running();
    return tween && !tween->started ? tween : nullptr;
}

TweenHandle& TweenHandle::setDelay(float seconds) {
    // A negative delay counts as none.
    if (Tween* tween = pending()) tween->delayLeft = std::max(0.0f, seconds);
    return *this;
}

TweenHandle& TweenHandle::setEase(Ease ease) {
    if (Tween* tween = pending()) tween->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::setUnscaled(bool value) {
    if (Tween* tween = pending()) tween->unscaled = value;
    return *this;
}

TweenHandle& TweenHandle::setId(const void* id) {
    if (Tween* tween = pending()) tween->id = id;
    return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> callback) {
    // Uses running rather than pending, so a tween already in motion still takes a callback.
    if (Tween* tween = running()) tween->onComplete = std::move(callback);
    return *this;
}

bool TweenHandle::isActive() const { return running() != nullptr; }

void TweenHandle::kill() {
    if (system) system->kill(tweenKey);
}

}  // namespace engine
