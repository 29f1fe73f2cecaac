/*
 * Knocks a group of physics props into the air at the rider's touch and sets them back at rest on
 * each enabling. The resting poses are recorded at awake, and every later reset copies them back.
 * The enabled state of the reacting volume doubles as the latch: a throw switches it off and a
 * reset switches it on again.
 */
#include "game/items/ThrowMultipleObstaclesOnCollision.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/Body.hpp"
#include "engine/physics/TriggerVolume.hpp"

namespace game {
namespace {

void setBoxEnabled(engine::Body& prop, bool value) {
    if (auto* box = prop.gameObject().getComponent<engine::TriggerVolume>()) box->setEnabled(value);
}

}  // namespace

void ThrowMultipleObstaclesOnCollision::awake() {
    if (!myCollider) myCollider = gameObject().getComponent<engine::TriggerVolume>();
    initialPositions = {};
    initialRotations = {};
    setInit();
}

void ThrowMultipleObstaclesOnCollision::setInit() {
    for (engine::Body* prop : objects) {
        initialPositions.push_back(prop->transform().localPosition());
        initialRotations.push_back(prop->transform().localEulerAngles());
    }
}

void ThrowMultipleObstaclesOnCollision::resetObstacle() {
    if (myCollider) myCollider->setEnabled(true);
    // The second bound leaves a prop added to the list after awake untouched, since no pose was
    // recorded for it.
    for (std::size_t i = 0; i < objects.size() && i < initialPositions.size(); ++i) {
        engine::Body& prop = *objects[i];
        prop.useGravity = false;
        setBoxEnabled(prop, false);
        prop.velocity = glm::vec3(0.0f);
        prop.angularVelocity = glm::vec3(0.0f);
        prop.transform().setLocalPosition(initialPositions[i]);
        prop.transform().setLocalEulerAngles(initialRotations[i]);
    }
}

void ThrowMultipleObstaclesOnCollision::onTriggerEnter(engine::TriggerVolume& other) {
    if (other.tag() != "Player" || !myCollider || !myCollider->enabled()) return;
    // Off before the throw, so further touches are ignored until the next reset.
    myCollider->setEnabled(false);
    for (engine::Body* prop : objects) {
        setBoxEnabled(*prop, true);
        prop->useGravity = true;
        prop->addImpulse(throwImpulse);
    }
}

}  // namespace game
