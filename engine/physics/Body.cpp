// Semi-implicit Euler: the velocity takes this frame's gravity before it moves the body.
#include "engine/physics/Body.hpp"

#include "engine/core/Engine.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

// A mass of zero or less counts as 1, which keeps the division defined. An impulse of 6 on a mass
// of 2 adds 3 to the velocity.
void Body::addImpulse(const glm::vec3& impulse) {
    if (isKinematic) return;
    velocity += impulse / (mass > 0.0f ? mass : 1.0f);
}

void Body::integrate(float dt, const glm::vec3& gravity) {
    if (isKinematic || dt <= 0.0f) return;
    if (useGravity) velocity += gravity * dt;
    transform().setPosition(transform().position() + velocity * dt);
    const float angle = glm::length(angularVelocity) * dt;
    // A zero vector has no direction to normalise, so a body that does not spin must skip this.
    if (angle > 0.0f) {
        const glm::quat spin = glm::angleAxis(angle, glm::normalize(angularVelocity));
        // Multiplying from the left turns the body about the outer axes, not its own.
        transform().setRotation(spin * transform().rotation());
    }
}

void Body::onEnable() { engine().physics().add(*this); }
void Body::onDisable() { engine().physics().remove(*this); }

}  // namespace engine
