// Volumes list themselves in the physics world while live.
#include "engine/physics/TriggerVolume.hpp"

#include "engine/core/Engine.hpp"
#include "engine/physics/PhysicsWorld.hpp"

#include <limits>

namespace engine {

// A turned box gets larger bounds than its own size: a 1 by 1 base turned 45 degrees about y spans
// about 1.41 in x and z.
WorldBox TriggerVolume::worldBox() const {
    const glm::mat4 m = transform().localToWorldMatrix();
    const glm::vec3 half = size * 0.5f;
    // The box starts inside out, so the first corner replaces both limits.
    WorldBox box{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(std::numeric_limits<float>::lowest())};
    // The three low bits of i pick the signs: i = 5 gives +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner = center + glm::vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                                    i & 4 ? half.z : -half.z);
        const glm::vec3 world = glm::vec3(m * glm::vec4(corner, 1.0f));
        box.min = glm::min(box.min, world);
        box.max = glm::max(box.max, world);
    }
    return box;
}

const std::string& TriggerVolume::tag() const { return gameObject().tag(); }

void TriggerVolume::onEnable() { engine().physics().add(*this); }
void TriggerVolume::onDisable() { engine().physics().remove(*this); }

}  // namespace engine
