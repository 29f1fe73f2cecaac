// Shorthands for the two common layouts, and the resolved rectangle through the UI system.
#include "engine/ui/UiRect.hpp"

#include "engine/ui/UiSystem.hpp"

namespace engine {

void UiRect::place(glm::vec2 anchor, glm::vec2 size, glm::vec2 offset) {
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = offset;
}

void UiRect::stretch(glm::vec2 insetMin, glm::vec2 insetMax) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
    sizeDelta = -(insetMin + insetMax);
    anchoredPosition = (insetMin - insetMax) * 0.5f;
}

UiRectangle UiRect::screenRect() const { return ui().screenRect(gameObject()); }

bool UiRect::contains(glm::vec2 screenPoint) const { return ui().contains(gameObject(), screenPoint); }

}  // namespace engine
