// Frame time and draw calls averaged over the last second, for the --fps display and the
// window benchmark. The frame loop feeds it one sample a frame.
#pragma once

#include <string>

namespace app {

class FrameStats {
public:
    // workSeconds: the frame's own cost (events, step, render, swap); intervalSeconds: the
    // time since the previous frame began. Returns true when a second has been summed up.
    bool add(double workSeconds, double intervalSeconds, int drawCalls);

    // The last second's summary, e.g. "frame 4.10 ms (max 6.20), 60.0 fps, 14 draw calls".
    const std::string& summary() const { return text; }
    double averageWorkMilliseconds() const { return averageWork * 1000.0; }
    double framesPerSecond() const { return fps; }
    int drawCalls() const { return lastDrawCalls; }

private:
    double sumWork = 0.0;
    double maxWork = 0.0;
    double sumInterval = 0.0;
    int frames = 0;
    int drawCallPeak = 0;
    double averageWork = 0.0;
    double fps = 0.0;
    int lastDrawCalls = 0;
    std::string text;
};

}  // namespace app
