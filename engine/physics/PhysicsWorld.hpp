// The engine's physics phase: integrates bodies, then finds which pairs of trigger volumes
// (a moving one and any other) began or stopped overlapping, and delivers enter and leave
// hooks to the components of both objects.
#pragma once

#include "engine/physics/TriggerVolume.hpp"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class Body;

class PhysicsWorld {
public:
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    PhysicsWorld();

    void add(TriggerVolume& volume);
    void remove(TriggerVolume& volume);
    void add(Body& body);
    void remove(Body& body);

    void step(float scaledDeltaSeconds);

    std::size_t volumeCount() const { return volumes.size(); }
    std::size_t contactCount() const { return contacts.size(); }
    bool touching(const TriggerVolume& a, const TriggerVolume& b) const;

private:
    struct Contact {
        TriggerVolume* moving;
        TriggerVolume* other;
        bool operator==(const Contact&) const = default;
    };
    static void deliver(TriggerVolume& to, TriggerVolume& other, bool entering);
    void dropContactsOf(const TriggerVolume& volume);

    std::vector<TriggerVolume*> volumes;
    std::vector<TriggerVolume*> movingVolumes;
    std::vector<Body*> bodies;
    std::vector<Contact> contacts;
    std::vector<Contact> nextContacts;
    std::vector<WorldBox> boxes;
    std::vector<Contact> entered;
    std::vector<Contact> left;
};

}  // namespace engine
