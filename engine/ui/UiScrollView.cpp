// Positions are clamped to 0..1 (a drag never pulls the content past its ends); the movement
// itself is applied by the UiSystem when it lays the content out. The content follows the
// finger: dragging up shows what lies below, dragging left what lies to the right.
#include "engine/ui/UiScrollView.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/UiSystem.hpp"

#include <algorithm>

namespace engine {

namespace {

float unit(float value) { return value >= 0.0f ? std::min(value, 1.0f) : 0.0f; }

}  // namespace

GameObject* UiScrollView::content() const {
    if (contentObject) return contentObject;
    const auto& children = gameObject().children();
    return children.empty() ? nullptr : children.front();
}

void UiScrollView::setNormalizedPosition(glm::vec2 value) { position = {unit(value.x), unit(value.y)}; }

void UiScrollView::setHorizontalNormalizedPosition(float value) { position.x = unit(value); }

void UiScrollView::setVerticalNormalizedPosition(float value) { position.y = unit(value); }

void UiScrollView::scrollByPixels(glm::vec2 delta) {
    const glm::vec2 overflow = contentSize() - viewportSize();
    if (horizontal && overflow.x > 0.0f) setHorizontalNormalizedPosition(position.x - delta.x / overflow.x);
    if (vertical && overflow.y > 0.0f) setVerticalNormalizedPosition(position.y + delta.y / overflow.y);
}

glm::vec2 UiScrollView::viewportSize() const { return ui().screenRect(gameObject()).size(); }

glm::vec2 UiScrollView::contentSize() const {
    const GameObject* inner = content();
    return inner ? ui().layoutRect(*inner).size() : glm::vec2(0.0f);
}

}  // namespace engine
