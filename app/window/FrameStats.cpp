// A second is counted in frame intervals, so a paused or stalled window does not report.
#include "app/window/FrameStats.hpp"

#include <algorithm>
#include <cstdio>

namespace app {

bool FrameStats::add(double workSeconds, double intervalSeconds, int drawCalls) {
    sumWork += workSeconds;
    maxWork = std::max(maxWork, workSeconds);
    sumInterval += intervalSeconds;
    drawCallPeak = std::max(drawCallPeak, drawCalls);
    ++frames;
    if (sumInterval < 1.0) return false;
    averageWork = sumWork / frames;
    fps = frames / sumInterval;
    lastDrawCalls = drawCallPeak;
    char line[128];
    std::snprintf(line, sizeof line, "frame %.2f ms (max %.2f), %.1f fps, %d draw calls", averageWork * 1000.0, maxWork * 1000.0, fps,
                  lastDrawCalls);
    text = line;
    sumWork = maxWork = sumInterval = 0.0;
    frames = 0;
    drawCallPeak = 0;
    return true;
}

}  // namespace app
