// A smooth curve through a list of points (uniform Catmull-Rom), sampled by arc length so a
// tween moves along it at an even pace. Built by TweenSystem for path tweens; also usable on
// its own (the window may draw a path for debugging).
#pragma once

#include <glm/glm.hpp>

#include <span>
#include <vector>

namespace engine {

class CatmullRomPath {
public:
    // No curve yet: every point is the origin. Holds no storage.
    CatmullRomPath() = default;
    // resolution is the number of samples per segment used to measure the curve's length.
    CatmullRomPath(std::vector<glm::vec3> points, int resolution);

    // Makes this the curve from start through points, keeping the storage it already has, so
    // a reused path allocates nothing once it has held a curve as long.
    void rebuild(const glm::vec3& start, std::span<const glm::vec3> points, int resolution);
    // Storage for a curve of that many points at that resolution.
    void reserve(std::size_t pointCount, int resolution);

    // The point at a fraction of the curve's length, 0 at the first point and 1 at the last.
    glm::vec3 pointAt(float fraction) const;
    float length() const { return totalLength; }
    const std::vector<glm::vec3>& points() const { return waypoints; }

private:
    glm::vec3 evaluate(std::size_t segment, float t) const;
    void measure();

    std::vector<glm::vec3> waypoints;
    int samplesPerSegment = 1;
    // Cumulative length at each sample: sample k lies in segment k / samplesPerSegment.
    std::vector<float> cumulative;
    float totalLength = 0.0f;
};

}  // namespace engine
