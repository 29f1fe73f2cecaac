// One prop that the rider knocks into the air on every touch. Each enabling puts it back where
// the template set it, so a reused obstacle shows its prop again. On the vase obstacle
// template, on the object whose volume meets the rider.
#pragma once

#include "engine/core/Component.hpp"

#include <glm/glm.hpp>

namespace engine {
class Body;
class TriggerVolume;
}  // namespace engine

namespace game {

class ThrowObstacleOnCollision : public engine::Component {
public:
    static constexpr glm::vec3 throwImpulse{0.0f, 10.0f, 5.0f};

    engine::Body* vase = nullptr;

protected:
    void awake() override;
    void onEnable() override;
    void onTriggerEnter(engine::TriggerVolume& other) override;

private:
    glm::vec3 restPosition{0.0f};
    glm::vec3 restRotation{0.0f};
};

}  // namespace game
