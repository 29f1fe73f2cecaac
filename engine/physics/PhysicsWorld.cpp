// Contacts are found by brute force: the rider has three or four volumes and a screen holds a
// few hundred others, so a sweep of every pair costs less than keeping a spatial index.
// Every list is kept between frames so that steady-state frames allocate nothing.
#include "engine/physics/PhysicsWorld.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/Body.hpp"

#include <algorithm>

namespace engine {
namespace {

template <class T>
void swapRemove(std::vector<T*>& list, T& item) {
    const std::size_t slot = item.physicsSlot;
    if (slot >= list.size() || list[slot] != &item) return;
    list[slot] = list.back();
    list[slot]->physicsSlot = slot;
    list.pop_back();
}

}  // namespace

// Room for a busy screen from the start; the lists only grow past it, so a frame in play
// does not allocate.
PhysicsWorld::PhysicsWorld() {
    constexpr std::size_t volumesExpected = 2048;
    constexpr std::size_t contactsExpected = 64;
    volumes.reserve(volumesExpected);
    boxes.reserve(volumesExpected);
    movingVolumes.reserve(8);
    bodies.reserve(256);
    for (auto* list : {&contacts, &nextContacts, &entered, &left}) list->reserve(contactsExpected);
}

void PhysicsWorld::add(TriggerVolume& volume) {
    if (volume.registered) return;
    volume.registered = true;
    volume.physicsSlot = volumes.size();
    volumes.push_back(&volume);
    if (boxes.capacity() < volumes.capacity()) boxes.reserve(volumes.capacity());
    if (volume.moving) movingVolumes.push_back(&volume);
}

void PhysicsWorld::remove(TriggerVolume& volume) {
    if (!volume.registered) return;
    volume.registered = false;
    swapRemove(volumes, volume);
    movingVolumes.erase(std::remove(movingVolumes.begin(), movingVolumes.end(), &volume), movingVolumes.end());
    dropContactsOf(volume);
}

void PhysicsWorld::add(Body& body) {
    if (body.registered) return;
    body.registered = true;
    body.physicsSlot = bodies.size();
    bodies.push_back(&body);
}

void PhysicsWorld::remove(Body& body) {
    if (!body.registered) return;
    body.registered = false;
    swapRemove(bodies, body);
}

void PhysicsWorld::dropContactsOf(const TriggerVolume& volume) {
    auto involves = [&](const Contact& c) { return c.moving == &volume || c.other == &volume; };
    contacts.erase(std::remove_if(contacts.begin(), contacts.end(), involves), contacts.end());
}

bool PhysicsWorld::touching(const TriggerVolume& a, const TriggerVolume& b) const {
    return std::any_of(contacts.begin(), contacts.end(), [&](const Contact& c) {
        return (c.moving == &a && c.other == &b) || (c.moving == &b && c.other == &a);
    });
}

void PhysicsWorld::deliver(TriggerVolume& to, TriggerVolume& other, bool entering) {
    GameObject& object = to.gameObject();
    const auto& components = object.allComponents();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        if (!c.isActiveAndEnabled() || object.isDestroyed()) continue;
        if (!to.registered || !other.registered) return;
        if (entering) c.onTriggerEnter(other);
        else c.onTriggerExit(other);
    }
}

void PhysicsWorld::step(float dt) {
    for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->integrate(dt, gravity);

    nextContacts.clear();
    boxes.resize(volumes.size());
    for (std::size_t i = 0; i < volumes.size(); ++i) boxes[i] = volumes[i]->worldBox();
    for (TriggerVolume* moving : movingVolumes) {
        const WorldBox& movingBox = boxes[moving->physicsSlot];
        for (std::size_t i = 0; i < volumes.size(); ++i) {
            TriggerVolume* other = volumes[i];
            if (other->moving || other->gameObject().isDestroyed()) continue;
            if (movingBox.overlaps(boxes[i])) nextContacts.push_back(Contact{moving, other});
        }
    }

    entered.clear();
    left.clear();
    for (const Contact& c : nextContacts)
        if (std::find(contacts.begin(), contacts.end(), c) == contacts.end()) entered.push_back(c);
    for (const Contact& c : contacts)
        if (std::find(nextContacts.begin(), nextContacts.end(), c) == nextContacts.end()) left.push_back(c);
    contacts.swap(nextContacts);

    // Hooks may disable volumes (a collected coin switches itself off): every hook call checks
    // that both sides are still registered, so a disabled volume hears nothing more. Objects
    // are only freed after this phase, so the pointers stay valid.
    for (const Contact& c : left) {
        deliver(*c.moving, *c.other, false);
        deliver(*c.other, *c.moving, false);
    }
    for (const Contact& c : entered) {
        deliver(*c.moving, *c.other, true);
        deliver(*c.other, *c.moving, true);
    }
}

}  // namespace engine
