// Swap-removal keeps add and remove constant time; the window does not rely on the order.
#include "engine/fx/ParticleWorld.hpp"

#include "engine/fx/ParticleSystem.hpp"

namespace engine {

void ParticleWorld::add(ParticleSystem& system) {
    system.worldSlot = live.size();
    live.push_back(&system);
}

void ParticleWorld::remove(ParticleSystem& system) {
    const std::size_t slot = system.worldSlot;
    if (slot >= live.size() || live[slot] != &system) return;
    live[slot] = live.back();
    live[slot]->worldSlot = slot;
    live.pop_back();
}

}  // namespace engine
