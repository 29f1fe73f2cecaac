// The flash is this component's own object: it switches itself on for the flash and off
// when the shrink completes. Tweens keep running while it is off, so the callbacks land.
#include "game/items/CoinCollector.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

#include <glm/gtc/quaternion.hpp>

namespace game {

void CoinCollector::awake() { transform().setLocalScale(glm::vec3(0.0f)); }

void CoinCollector::init() {
    gameObject().setActive(true);
    engine::TweenSystem& tweens = engine().tweens();
    engine::Transform& t = transform();
    tweens.killTweensOf(t);
    t.setLocalScale(glm::vec3(0.0f));
    const float angle = engine().random().range(0.0f, 1.0f) * 360.0f;
    t.setRotation(glm::angleAxis(glm::radians(angle), glm::vec3(0, 0, 1)));
    // Callbacks capture only this, so they fit in the callback's own storage and a flash
    // allocates nothing.
    tweens.scale(t, scale, flashSeconds).onComplete([this] {
        engine().tweens().scale(transform(), 0.0f, flashSeconds).onComplete([this] { gameObject().setActive(false); });
    });
}

}  // namespace game
