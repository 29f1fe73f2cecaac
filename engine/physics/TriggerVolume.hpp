// A box trigger volume in the object's local space. Moving volumes (the rider's) are tested
// against every other live volume each frame; enter and leave hooks go to the components of
// both objects. A volume that is disabled while overlapping gives no further event.
#pragma once

#include "engine/core/Component.hpp"

#include <glm/glm.hpp>

#include <string>

namespace engine {

struct WorldBox {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool overlaps(const WorldBox& other) const {
        return min.x < other.max.x && max.x > other.min.x && min.y < other.max.y && max.y > other.min.y &&
               min.z < other.max.z && max.z > other.min.z;
    }
};

class TriggerVolume : public Component {
public:
    TriggerVolume() = default;
    TriggerVolume(glm::vec3 center, glm::vec3 size, bool moving = false) : center(center), size(size), moving(moving) {}

    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    // The rider's volumes move; everything else is tested only against them.
    bool moving = false;

    // The box in world space: the axis-aligned bounds of its eight transformed corners.
    WorldBox worldBox() const;
    const std::string& tag() const;

    bool registered = false;
    std::size_t physicsSlot = 0;

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
