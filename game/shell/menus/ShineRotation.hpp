// Spins a decorative shine (behind the daily gift, the prize wheel's) while it is shown: every
// 0.01 s of real time, at least once a frame, it turns by rotationVector degrees per second of
// game time.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Routine.hpp"

#include <glm/vec3.hpp>

namespace game {

class ShineRotation : public engine::Component {
public:
    glm::vec3 rotationVector{0.0f, 0.0f, 40.0f};

protected:
    void onEnable() override;

private:
    engine::Routine spin();
};

}  // namespace game
