// Uniform Catmull-Rom with mirrored end points, so the curve starts and ends on the first and
// last points heading along the first and last segments.
#include "engine/tween/CatmullRomPath.hpp"

#include <algorithm>

namespace engine {

// Runs a smooth curve through waypoints and gives positions by share of its length, so equal steps
// in fraction cover nearly equal distances. The constructor and rebuild set the points and the
// resolution, then measure samples the curve through evaluate into a table of running lengths.
// pointAt searches that table and calls evaluate again, so points, resolution and table must
// change together.
CatmullRomPath::CatmullRomPath(std::vector<glm::vec3> points, int resolution)
    : waypoints(std::move(points)), samplesPerSegment(std::max(1, resolution)) {
    if (waypoints.empty()) waypoints.emplace_back(0.0f);
    measure();
}

void CatmullRomPath::rebuild(const glm::vec3& start, std::span<const glm::vec3> points, int resolution) {
    samplesPerSegment = std::max(1, resolution);
    waypoints.clear();
    // The start guarantees one waypoint even when points is empty; measure subtracts one from the
    // count and would wrap at zero.
    waypoints.push_back(start);
    waypoints.insert(waypoints.end(), points.begin(), points.end());
    measure();
}

void CatmullRomPath::reserve(std::size_t pointCount, int resolution) {
    waypoints.reserve(pointCount);
    // Slightly generous: 4 points at resolution 10 reserve 41 entries, while measure fills 3 * 10
    // + 1 = 31. pointCount includes rebuild's start.
    cumulative.reserve(pointCount * static_cast<std::size_t>(std::max(1, resolution)) + 1);
}

void CatmullRomPath::measure() {
    const std::size_t segments = waypoints.size() - 1;
    cumulative.clear();
    cumulative.reserve(segments * static_cast<std::size_t>(samplesPerSegment) + 1);
    cumulative.push_back(0.0f);
    totalLength = 0.0f;
    glm::vec3 previous = waypoints.front();
    for (std::size_t s = 0; s < segments; ++s) {
        for (int k = 1; k <= samplesPerSegment; ++k) {
            const glm::vec3 p = evaluate(s, static_cast<float>(k) / static_cast<float>(samplesPerSegment));
            // Lengths are sums of straight chords, so a higher resolution comes closer to the true
            // arc.
            totalLength += glm::length(p - previous);
            cumulative.push_back(totalLength);
            previous = p;
        }
    }
}

glm::vec3 CatmullRomPath::evaluate(std::size_t segment, float t) const {
    const std::size_t last = waypoints.size() - 1;
    const glm::vec3& p1 = waypoints[segment];
    const glm::vec3& p2 = waypoints[std::min(segment + 1, last)];
    // A missing neighbour is mirrored: with p1 at 0 and p2 at 1, p0 becomes -1.
    const glm::vec3 p0 = segment > 0 ? waypoints[segment - 1] : 2.0f * p1 - p2;
    const glm::vec3 p3 = segment + 2 <= last ? waypoints[segment + 2] : 2.0f * p2 - p1;
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

glm::vec3 CatmullRomPath::pointAt(float fraction) const {
    if (waypoints.empty()) return glm::vec3(0.0f);
    if (waypoints.size() < 2 || totalLength <= 0.0f)
        return fraction < 1.0f ? waypoints.front() : waypoints.back();
    const float target = std::clamp(fraction, 0.0f, 1.0f) * totalLength;
    const auto it = std::lower_bound(cumulative.begin(), cumulative.end(), target);
    // A target of 0 finds entry 0; raising it to 1 keeps a previous entry to measure from.
    const std::size_t sample = std::clamp<std::size_t>(static_cast<std::size_t>(it - cumulative.begin()), 1,
                                                       cumulative.size() - 1);
    const float before = cumulative[sample - 1];
    const float span = cumulative[sample] - before;
    // The span is zero only when the target is 0 and the first samples coincide.
    const float within = span > 0.0f ? (target - before) / span : 0.0f;
    // At resolution 10, sample 24 lies in segment 23 / 10 = 2 with remainder 3; halfway into it, t
    // is 3.5 * 0.1 = 0.35.
    const std::size_t segment = (sample - 1) / static_cast<std::size_t>(samplesPerSegment);
    const float step = 1.0f / static_cast<float>(samplesPerSegment);
    const float t = (static_cast<float>((sample - 1) % static_cast<std::size_t>(samplesPerSegment)) + within) * step;
    return evaluate(segment, t);
}

}  // namespace engine
