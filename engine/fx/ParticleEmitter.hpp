// What a particle effect looks like, as plain settings: emission rate and bursts over a cycle,
// looping or one shot, and the ranges each new particle draws its lifetime, speed, size and
// colour from. Set on the template that builds the effect; read by ParticleSystem.
#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct ParticleBurst {
    float time = 0.0f;  // seconds into the cycle
    int count = 10;
};

enum class ParticleSpace { Local, World };

struct ParticleEmitter {
    float duration = 1.0f;  // seconds of one emission cycle
    bool looping = true;
    bool playOnEnable = true;
    float ratePerSecond = 10.0f;
    std::vector<ParticleBurst> bursts;
    std::size_t maxParticles = 200;

    float lifetimeMin = 1.0f, lifetimeMax = 1.0f;
    float speedMin = 1.0f, speedMax = 1.0f;
    float sizeMin = 0.1f, sizeMax = 0.1f;
    glm::vec4 startColor{1.0f};
    // Particles leave along the emitter's up axis, spread within this half-angle.
    float coneAngleDegrees = 25.0f;
    // Distance from the emitter's origin at which particles appear, drawn in [0, radius].
    float radius = 0.0f;
    float gravity = 0.0f;  // world units per second squared, downwards
    // Size at the end of a particle's life as a factor of its start size.
    float endSizeFactor = 1.0f;
    bool fadeOut = true;  // opacity falls to 0 over a particle's life
    // Local: particles travel with the emitter (effects on the scrolling track); World: they
    // stay where they were emitted.
    ParticleSpace space = ParticleSpace::Local;
    // 0 takes the next seed of the engine's particle world, so effects differ but replay.
    std::uint64_t seed = 0;
};

struct Particle {
    glm::vec3 position{0.0f};  // in the emitter's space (see ParticleEmitter::space)
    glm::vec3 velocity{0.0f};
    glm::vec4 color{1.0f};
    float size = 0.1f;
    float startSize = 0.1f;
    float age = 0.0f;
    float lifetime = 1.0f;

    // Fraction of its life still ahead: 1 when emitted, 0 when it dies.
    float life() const { return lifetime > 0.0f ? 1.0f - age / lifetime : 0.0f; }
};

}  // namespace engine
