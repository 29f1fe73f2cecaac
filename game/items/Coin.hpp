// A coin laid by the generator. Only its placement turn and its two looks so far; the spin,
// the magnet pull and the pick-up come with the coins themselves.
#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class GameObject;
}

namespace game {

class Coin : public engine::Component {
public:
    engine::GameObject* coinLook = nullptr;
    engine::GameObject* doubleCoinLook = nullptr;
    bool isDouble = false;

    // Turns the coin by rotation degrees about its up axis.
    void init(float rotation);
    void setDoubleCoin();
    void setCoin();
};

}  // namespace game
