// Eased with a smooth step, so the banner arrives and leaves softly; at rest it costs one
// parameter lookup a frame.
#include "game/shell/menus/UiSlide.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/UiRect.hpp"

#include <algorithm>

namespace game {

void UiSlide::start() { place(); }

void UiSlide::update() {
    if (!animator) return;
    const float target = animator->getBool("Show") ? 1.0f : 0.0f;
    if (amount == target) return;
    const float step = duration > 0.0f ? engine().time().deltaTime() / duration : 1.0f;
    amount = target > amount ? std::min(target, amount + step) : std::max(target, amount - step);
    place();
}

void UiSlide::place() {
    const float eased = amount * amount * (3.0f - 2.0f * amount);
    if (rect) rect->anchoredPosition = hiddenPosition + (shownPosition - hiddenPosition) * eased;
    const float scale = hiddenScale + (shownScale - hiddenScale) * eased;
    transform().setLocalScale({scale, scale, 1.0f});
}

}  // namespace game
