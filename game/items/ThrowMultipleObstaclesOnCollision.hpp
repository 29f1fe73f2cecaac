// A stack of props that the rider knocks into the air: the first touch of the rider throws
// every prop up and away along the track; each enabling puts them back at rest. On the
// throwable-jars obstacle template, on the object whose volume meets the rider.
#pragma once

#include "engine/core/Component.hpp"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class Body;
class TriggerVolume;
}  // namespace engine

namespace game {

class ThrowMultipleObstaclesOnCollision : public engine::Component {
public:
    static constexpr glm::vec3 throwImpulse{0.0f, 10.0f, 5.0f};

    // The props; each carries a box volume of its own.
    std::vector<engine::Body*> objects;
    // The volume that reacts to the rider.
    engine::TriggerVolume* myCollider = nullptr;
    std::vector<glm::vec3> initialPositions;
    std::vector<glm::vec3> initialRotations;

    void setInit();
    void resetObstacle();

protected:
    void awake() override;
    void onEnable() override { resetObstacle(); }
    void onTriggerEnter(engine::TriggerVolume& other) override;
};

}  // namespace game
