// A flat shadow under the rider: keeps its own start height and follows the rider's x and z,
// so it stays on the ground whatever the rider's height. Built with the rider's templates.
#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class Shadow : public engine::Component {
public:
    engine::GameObject* follow = nullptr;
    engine::Transform* trans = nullptr;
    float y = 0.0f;

protected:
    void start() override;
    void lateUpdate() override;
};

}  // namespace game
