/*
 * Kicks the pointer on contact, then keeps the peg's area disabled until update() has counted past
 * rearmSeconds.
 */
#include "game/store/Point.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "game/store/Pointer.hpp"
#include "game/store/WheelManager.hpp"

namespace game {

void Point::update() {
    time += engine().time().unscaledDeltaTime();
    if (time > rearmSeconds) {
        if (area) area->setEnabled(true);
        time = 0.0f;
    }
}

void Point::onTriggerEnter(engine::TriggerVolume& other) {
    auto* pointer = other.gameObject().getComponent<Pointer>();
    if (!pointer || !area || !area->enabled()) return;
    if (pointer->wheelManager) pointer->wheelManager->reset = true;
    area->setEnabled(false);
    // The timer also runs while the area is enabled; left at 0.2, it would end the rest after
    // about 0.05 seconds.
    time = 0.0f;
}

}  // namespace game
