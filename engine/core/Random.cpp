// xoshiro128** seeded through splitmix64. Written here rather than taken from <random>
// because the standard distributions differ between library versions, and a seed must replay
// the same run wherever it runs.
#include "engine/core/Random.hpp"

namespace engine {
namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::setSeed(std::uint64_t seed) {
    seedValue = seed;
    std::uint64_t x = seed;
    const std::uint64_t a = splitmix64(x);
    const std::uint64_t b = splitmix64(x);
    state[0] = static_cast<std::uint32_t>(a);
    state[1] = static_cast<std::uint32_t>(a >> 32);
    state[2] = static_cast<std::uint32_t>(b);
    state[3] = static_cast<std::uint32_t>(b >> 32);
}

std::uint32_t Random::next() {
    const std::uint32_t result = rotl(state[1] * 5, 7) * 9;
    const std::uint32_t t = state[1] << 9;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = rotl(state[3], 11);
    return result;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift keeps the draw unbiased enough for game spans (at most 2^32).
    const std::uint64_t scaled = (static_cast<std::uint64_t>(next()) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(scaled));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
    return static_cast<float>(next() >> 8) / static_cast<float>((1u << 24) - 1u);
}

float Random::range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace engine
