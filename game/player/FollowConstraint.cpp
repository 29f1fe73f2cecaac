/*
 * Averages the positions of the live sources by weight and adds the offset; with no usable source
 * the object stays put, which also avoids dividing by zero.
 */
#include "game/player/FollowConstraint.hpp"

#include "engine/core/GameObject.hpp"

namespace game {

void FollowConstraint::apply() {
    glm::vec3 sum{0.0f};
    float total = 0.0f;
    for (const Source& s : sources) {
        if (!s.object || s.object->isDestroyed() || s.weight <= 0.0f) continue;
        sum += s.object->transform().position() * s.weight;
        total += s.weight;
    }
    if (total <= 0.0f) return;
    transform().setPosition(sum / total + offset);
}

}  // namespace game
