// Poses a character model from its animator each frame: the current state and its normalized
// time set the body, torso, arm and leg transforms (crouch lowers the torso, a jump tucks the
// legs, left and right lean, death tumbles). On every character template, after its Animator.
#pragma once

#include "engine/core/Component.hpp"

#include <glm/glm.hpp>

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {

class RiderPose : public engine::Component {
public:
    engine::Animator* animator = nullptr;
    engine::GameObject* body = nullptr;
    engine::GameObject* torso = nullptr;
    engine::GameObject* armLeft = nullptr;
    engine::GameObject* armRight = nullptr;
    engine::GameObject* legLeft = nullptr;
    engine::GameObject* legRight = nullptr;

    // The pose of the current state at this point of it; also done every frame.
    void apply();

protected:
    void start() override;
    void lateUpdate() override { apply(); }

private:
    glm::vec3 bodyBase{0.0f};
    glm::vec3 torsoBase{0.0f};
};

}  // namespace game
