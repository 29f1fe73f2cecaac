// Frame time as the game sees it: scaled frame time, time scale, unscaled frame time and a
// real-time clock. Pause and rewarded videos set the scale to 0.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

class Time {
public:
    float deltaTime() const { return scaledDelta; }
    float unscaledDeltaTime() const { return unscaledDelta; }
    float timeScale() const { return scale; }
    void setTimeScale(float value) { scale = value < 0.0f ? 0.0f : value; }
    // Scaled and unscaled seconds since the engine started.
    double time() const { return scaledTotal; }
    double unscaledTime() const { return unscaledTotal; }
    std::uint64_t frameCount() const { return frames; }

    // Seconds since start-up on the real clock. Headless runs keep it in step with the
    // unscaled frame times, so a run replays exactly; the window switches to the wall clock.
    double realtimeSinceStartup() const;
    void useWallClock(bool value) { wallClock = value; }

    void beginFrame(float unscaledSeconds);

private:
    float scaledDelta = 0.0f;
    float unscaledDelta = 0.0f;
    float scale = 1.0f;
    double scaledTotal = 0.0;
    double unscaledTotal = 0.0;
    std::uint64_t frames = 0;
    bool wallClock = false;
    std::chrono::steady_clock::time_point startedAt = std::chrono::steady_clock::now();
};

}  // namespace engine
