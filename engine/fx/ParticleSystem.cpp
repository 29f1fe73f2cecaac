// The emission cycle is walked in spans that end at the cycle's end, so a looping effect fires
// its bursts on every cycle even when a frame straddles the wrap.
#include "engine/fx/ParticleSystem.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Floor for the cycle length, so that a duration of zero still gives spans that use up the frame's
// time.
constexpr float kShortestCycle = 0.01f;
constexpr int kMostCyclesPerStep = 64;

}  // namespace

template <class Visit>
void ParticleSystem::forFamily(bool withChildren, Visit&& visit) {
    if (withChildren) {
        gameObject().forEachComponentInChildren<ParticleSystem>(visit, true);
    } else {
        visit(*this);
    }
}

void ParticleSystem::play(bool withChildren) {
    forFamily(withChildren, [](ParticleSystem& system) {
        // A system that is already emitting keeps its place in the cycle; to restart it, stop it
        // first.
        if (system.emitting) return;
        system.emitting = true;
        system.cycleTime = 0.0f;
        system.pendingEmission = 0.0f;
    });
}

void ParticleSystem::stop(bool withChildren, bool clearParticles) {
    forFamily(withChildren, [clearParticles](ParticleSystem& system) {
        system.emitting = false;
        if (clearParticles) system.clear();
    });
}

void ParticleSystem::clear() { alive.clear(); }

// Particles beyond maxParticles are dropped by spawn() without notice, and a count of zero or less
// emits nothing.
void ParticleSystem::emit(int count) {
    for (int i = 0; i < count; ++i) spawn();
}

glm::vec3 ParticleSystem::worldPosition(const Particle& particle) const {
    return emitter.space == ParticleSpace::Local ? transform().transformPoint(particle.position) : particle.position;
}

void ParticleSystem::spawn() {
    if (alive.size() >= emitter.maxParticles) return;
    const float halfAngle = glm::radians(std::clamp(emitter.coneAngleDegrees, 0.0f, 180.0f));
    // Angle from the up axis: 0 goes straight up, 90 degrees sideways, and a half-angle of 180
    // covers all directions.
    const float theta = random.range(0.0f, halfAngle);
    const float phi = random.range(0.0f, glm::two_pi<float>());
    const glm::vec3 direction(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
    Particle p;
    // The floor keeps simulate() from dividing by a zero lifetime.
    p.lifetime = std::max(0.001f, random.range(emitter.lifetimeMin, emitter.lifetimeMax));
    p.startSize = p.size = random.range(emitter.sizeMin, emitter.sizeMax);
    p.color = emitter.startColor;
    // Offset and velocity share one direction, so a particle starts inside the cone it flies
    // along.
    const glm::vec3 offset = direction * random.range(0.0f, std::max(0.0f, emitter.radius));
    const float speed = random.range(emitter.speedMin, emitter.speedMax);
    if (emitter.space == ParticleSpace::Local) {
        p.position = offset;
        p.velocity = direction * speed;
    } else {
        p.position = transform().transformPoint(offset);
        // Only the rotation is applied to the direction, so the emitter's scale moves the starting
        // point but leaves the speed alone.
        p.velocity = transform().transformDirection(direction) * speed;
    }
    alive.push_back(p);
}

void ParticleSystem::emitOver(float span) {
    // The fraction left over is carried to later frames, or low rates would never emit. At 10 per
    // second and 0.016 s a frame, each frame adds 0.16; the seventh reaches 1.12, emits one
    // particle and keeps 0.12.
    pendingEmission += std::max(0.0f, emitter.ratePerSecond) * span;
    const float whole = std::floor(pendingEmission);
    pendingEmission -= whole;
    emit(static_cast<int>(whole));
}

void ParticleSystem::simulate(float deltaSeconds) {
    if (deltaSeconds <= 0.0f) return;
    // Gravity pulls along the world's down axis, so for local particles that axis is turned into
    // the emitter's space.
    const glm::vec3 down = emitter.space == ParticleSpace::Local
                               ? glm::inverse(transform().rotation()) * glm::vec3(0.0f, -1.0f, 0.0f)
                               : glm::vec3(0.0f, -1.0f, 0.0f);
    // Living particles move before new ones are emitted, so a particle is not aged in the step
    // that creates it.
    for (std::size_t i = 0; i < alive.size();) {
        Particle& p = alive[i];
        p.age += deltaSeconds;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so the moved one is still stepped
            // this frame. Order among particles is not kept.
            p = alive.back();
            alive.pop_back();
            continue;
        }
        p.velocity += down * (emitter.gravity * deltaSeconds);
        p.position += p.velocity * deltaSeconds;
        const float lived = p.age / p.lifetime;
        // Runs linearly from the start size: 0.2 with an end factor of 0.5 is 0.15 at half its
        // life.
        p.size = p.startSize * (1.0f + (emitter.endSizeFactor - 1.0f) * lived);
        p.color.a = emitter.startColor.a * (emitter.fadeOut ? 1.0f - lived : 1.0f);
        ++i;
    }
    const float duration = std::max(kShortestCycle, emitter.duration);
    float remaining = deltaSeconds;
    // A frame far longer than the cycle (a stall) emits at most this many cycles' worth.
    for (int cycles = 0; emitting && remaining > 0.0f && cycles < kMostCyclesPerStep; ++cycles) {
        // With a duration of 1, a cycle at 0.9 and a frame of 0.3, the spans are 0.1 and then 0.2
        // of the next cycle. If the duration was shortened below cycleTime, the span is 0 and the
        // cycle restarts.
        const float span = std::max(0.0f, std::min(remaining, duration - cycleTime));
        const float from = cycleTime;
        const float to = cycleTime + span;
        // The window includes its start but not its end, so a burst on the border of two spans
        // fires once. A burst set exactly at the duration has no later span and fires as the cycle
        // closes.
        for (const ParticleBurst& burst : emitter.bursts)
            if (burst.time >= from && (burst.time < to || (to >= duration && burst.time <= duration))) emit(burst.count);
        emitOver(span);
        cycleTime = to;
        remaining -= span;
        if (cycleTime >= duration || span <= 0.0f) {
            cycleTime = 0.0f;
            if (!emitter.looping) emitting = false;
        }
    }
}

void ParticleSystem::awake() {
    // The seed is read here only; changing the emitter's seed later does not restart the random
    // sequence.
    random.setSeed(emitter.seed != 0 ? emitter.seed : engine().particles().nextSeed());
    alive.reserve(emitter.maxParticles);  // for settings changed after construction
}

void ParticleSystem::onEnable() {
    engine().particles().add(*this);
    // Children are left out, since each system decides from its own playOnEnable.
    if (emitter.playOnEnable) play(false);
}

void ParticleSystem::onDisable() {
    emitting = false;
    clear();
    engine().particles().remove(*this);
}

void ParticleSystem::update() { simulate(engine().time().deltaTime()); }

}  // namespace engine
