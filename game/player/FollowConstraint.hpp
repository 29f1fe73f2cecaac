// Keeps its object at the weighted world position of its sources, refreshed in the late hooks
// so the physics phase sees where the animated source is this frame. The rider's board
// collider follows the character's constraint point with it.
#pragma once

#include "engine/core/Component.hpp"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class FollowConstraint : public engine::Component {
public:
    struct Source {
        engine::GameObject* object = nullptr;
        float weight = 1.0f;
    };
    std::vector<Source> sources;
    // Added to the followed position, in world units.
    glm::vec3 offset{0.0f};

    // Places the object now; also done every frame.
    void apply();

protected:
    void lateUpdate() override { apply(); }
};

}  // namespace game
