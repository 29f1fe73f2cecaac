// Spins a decorative shine (behind the daily gift, the prize wheel's) while it is shown: every
// 0.01 s of real time, at least once a frame, it turns by rotationVector degrees per second of
// game time.
#pragma once

#include "engine/core/Component.hpp"

#include <glm/vec3.hpp>

namespace game {

class ShineRotation : public engine::Component {
public:
    static constexpr float stepSeconds = 0.01f;

    glm::vec3 rotationVector{0.0f, 0.0f, 40.0f};

protected:
    void onEnable() override { waited = 0.0f; }
    void update() override;

private:
    float waited = 0.0f;
};

}  // namespace game
