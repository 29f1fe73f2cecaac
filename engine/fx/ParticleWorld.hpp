// The particle effects that are live in the scene, for the window to draw, and the seeds that
// keep each effect's randomness its own and replayable. Owned by Engine.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class ParticleSystem;

class ParticleWorld {
public:
    // Room for every effect of a busy screen, so one starting in play does not allocate.
    ParticleWorld() { live.reserve(512); }

    void add(ParticleSystem& system);
    void remove(ParticleSystem& system);
    const std::vector<ParticleSystem*>& systems() const { return live; }
    std::uint64_t nextSeed() { return ++seeds * 0x9E3779B97F4A7C15ull; }

private:
    std::vector<ParticleSystem*> live;
    std::uint64_t seeds = 0;
};

}  // namespace engine
