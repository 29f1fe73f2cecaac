// The coins are placed when the element is switched on, before ObstacleManager moves it to its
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
    itemHolder->reserveChildren(RaampContBoatCoins::coinsInRow);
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
    // From the back: each item leaves the holder's list as it is let go.
    for (std::size_t i = itemHolder->children().size(); i-- > 0;) {
        engine::GameObject* item = itemHolder->children()[i];
        item->setParent(nullptr);
        item->setActive(false);
    }
}

void MovingElement::update() {
    if (!started || !runIsOn()) return;
    trans->translate({0.0f, 0.0f, -driveSpeed * engine().time().deltaTime()});
}

}  // namespace game
