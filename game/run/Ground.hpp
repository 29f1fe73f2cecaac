// Pushes loose physical props (thrown jars, baskets) aside when the rider's body runs into
// them. The engine reports no body-against-body contacts yet, so the rider's contact code
// calls push with the direction it was moving in.
#pragma once

#include "engine/core/Component.hpp"

#include <glm/vec3.hpp>

namespace engine {
class Body;
}

namespace game {

class Ground : public engine::Component {
public:
    float pushPower = 2.0f;

    // Nothing for kinematic bodies or a move that points down by more than 0.3.
    void push(engine::Body& body, const glm::vec3& moveDirection) const;
};

}  // namespace game
