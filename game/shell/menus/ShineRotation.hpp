// Spins a decorative shine (the prize wheel's, behind a won prize) by rotationVector degrees a
// second of scaled time, for as long as its object is enabled.
#pragma once

#include "engine/core/Component.hpp"

#include <glm/vec3.hpp>

namespace game {

class ShineRotation : public engine::Component {
public:
    static constexpr float stepSeconds = 0.01f;

    glm::vec3 rotationVector{0.0f, 0.0f, 90.0f};

protected:
    void onEnable() override { waited = 0.0f; }
    void update() override;

private:
    float waited = 0.0f;
};

}  // namespace game
