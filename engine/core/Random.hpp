// The one seedable random source of the game: every draw goes through it, so a seed replays
// a run exactly. Integer ranges exclude the upper bound; float ranges include both ends.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }

    void setSeed(std::uint64_t seed);
    std::uint64_t seed() const { return seedValue; }

    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive]; the bounds may come in either order.
    float range(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    float value();

private:
    std::uint32_t next();

    std::uint64_t seedValue = 1;
    std::uint32_t state[4] = {};
};

}  // namespace engine
