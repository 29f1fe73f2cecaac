#include "game/items/Coin.hpp"

#include "engine/core/GameObject.hpp"

#include <glm/gtc/quaternion.hpp>

namespace game {

void Coin::init(float rotation) {
    transform().setLocalRotation(glm::angleAxis(glm::radians(rotation), glm::vec3(0, 1, 0)));
}

void Coin::setDoubleCoin() {
    isDouble = true;
    if (coinLook) coinLook->setActive(false);
    if (doubleCoinLook) doubleCoinLook->setActive(true);
}

void Coin::setCoin() {
    isDouble = false;
    if (coinLook) coinLook->setActive(true);
    if (doubleCoinLook) doubleCoinLook->setActive(false);
}

}  // namespace game
