// A simple physical body: gravity on or off, velocity, angular velocity and impulses,
// integrated once a frame on scaled time. Kinematic bodies are moved only by code. Bodies do
// not collide with each other; thrown props fall until they are recycled.
#pragma once

#include "engine/core/Component.hpp"

#include <glm/glm.hpp>

namespace engine {

class Body : public Component {
public:
    bool useGravity = true;
    bool isKinematic = false;
    float mass = 1.0f;
    glm::vec3 velocity{0.0f};
    // Radians per second about the world axes.
    glm::vec3 angularVelocity{0.0f};

    // An instant change of momentum, in world axes.
    void addImpulse(const glm::vec3& impulse);
    void integrate(float deltaSeconds, const glm::vec3& gravity);

    std::size_t physicsSlot = 0;
    bool registered = false;

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
