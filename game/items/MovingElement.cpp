// The coins are placed when the element is switched on, before the generator moves it to its
// slot; they sit in the item holder, so they follow the element there and as it drives.
#include "game/items/MovingElement.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "game/items/RaampContBoatCoins.hpp"

#include <vector>

namespace game {

void MovingElement::awake() {
    trans = &transform();
    itemHolder = &scene().createObject("itemHolder", &gameObject());
}

void MovingElement::start() { trans = &transform(); }

void MovingElement::onEnable() {
    if (hasCoins) generateCoins();
}

void MovingElement::generateCoins() {
    if (itemHolder) RaampContBoatCoins::placeCoinRow(*itemHolder, transform().position(), true);
}

void MovingElement::onDisable() {
    if (!itemHolder) return;
    const std::vector<engine::GameObject*> carried = itemHolder->children();
    for (engine::GameObject* item : carried) {
        item->setParent(nullptr);
        item->setActive(false);
    }
}

void MovingElement::update() {
    if (!started || !runIsOn()) return;
    trans->translate({0.0f, 0.0f, -driveSpeed * engine().time().deltaTime()});
}

}  // namespace game
