// A particle effect on a scene object (fire, bubbles, the carpet's trail, a win burst): play
// and stop it, with its children, and ask whether it is playing. Its live particles are a
// model the window draws. Simulated in the frame hooks (phase 4) on scaled frame time, so
// effects freeze with the game; switched off with its object, it stops and clears.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Random.hpp"
#include "engine/fx/ParticleEmitter.hpp"

#include <vector>

namespace engine {

class ParticleSystem : public Component {
public:
    // Room for the most particles the emitter allows is made when the system is built, so
    // emitting in play never allocates.
    ParticleSystem() { alive.reserve(emitter.maxParticles); }
    explicit ParticleSystem(ParticleEmitter settings) : emitter(std::move(settings)) { alive.reserve(emitter.maxParticles); }

    ParticleEmitter emitter;

    // Starts an emission cycle unless one is running; with children, also every particle
    // system below this object.
    void play(bool withChildren = true);
    // Stops emitting; particles already out live on unless cleared.
    void stop(bool withChildren = true, bool clearParticles = false);
    void clear();
    // Emits count particles at once, playing or not.
    void emit(int count);

    // Emitting, or particles still alive.
    bool isPlaying() const { return emitting || !alive.empty(); }
    bool isEmitting() const { return emitting; }
    const std::vector<Particle>& particles() const { return alive; }
    glm::vec3 worldPosition(const Particle& particle) const;

    // One step of the simulation; the frame calls it with the scaled frame time.
    void simulate(float deltaSeconds);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    friend class ParticleWorld;

    template <class Visit>
    void forFamily(bool withChildren, Visit&& visit);
    void spawn();
    void emitOver(float span);

    Random random;
    std::vector<Particle> alive;
    float cycleTime = 0.0f;
    float pendingEmission = 0.0f;
    bool emitting = false;
    std::size_t worldSlot = 0;
};

}  // namespace engine
