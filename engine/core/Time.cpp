// Advances the clocks once per frame.
#include "engine/core/Time.hpp"

namespace engine {

double Time::realtimeSinceStartup() const {
    if (!wallClock) return unscaledTotal;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
}

// A new time scale shows in deltaTime() only from the next call here. At scale 0.5, a 0.02 s frame
// adds 0.02 unscaled and 0.01 scaled.
void Time::beginFrame(float unscaledSeconds) {
    unscaledDelta = unscaledSeconds < 0.0f ? 0.0f : unscaledSeconds;
    scaledDelta = unscaledDelta * scale;
    unscaledTotal += unscaledDelta;
    scaledTotal += scaledDelta;
    ++frames;
}

}  // namespace engine
