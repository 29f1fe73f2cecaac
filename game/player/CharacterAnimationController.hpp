// Sits on each character model and names the part of it that the rider's board collider
// follows (Player::setCharacter points the follow constraint at it).
#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class GameObject;
}

namespace game {

class CharacterAnimationController : public engine::Component {
public:
    engine::GameObject* characterConstraintObject = nullptr;
};

}  // namespace game
