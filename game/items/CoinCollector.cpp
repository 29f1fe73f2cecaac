// The flash is this component's own object: it switches itself on for the flash and off
// when the shrink completes. Tweens keep running while it is off, so the callbacks land.
#include "game/items/CoinCollector.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

#include <glm/gtc/quaternion.hpp>

namespace game {

void CoinCollector::awake() { transform().setLocalScale(glm::vec3(0.0f)); }

void CoinCollector::init() {
    engine::GameObject& flash = gameObject();
    flash.setActive(true);
    engine::TweenSystem& tweens = engine().tweens();
    engine::Transform& t = transform();
    tweens.killTweensOf(t);
    t.setLocalScale(glm::vec3(0.0f));
    const float angle = engine().random().range(0.0f, 1.0f) * 360.0f;
    t.setRotation(glm::angleAxis(glm::radians(angle), glm::vec3(0, 0, 1)));
    tweens.scale(t, scale, flashSeconds).onComplete([&tweens, &t, &flash] {
        tweens.scale(t, 0.0f, flashSeconds).onComplete([&flash] { flash.setActive(false); });
    });
}

}  // namespace game
