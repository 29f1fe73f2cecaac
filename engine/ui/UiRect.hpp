// Where a UI object sits: anchors in its parent's rectangle, a pivot, a size and an offset,
// resolved by the UiSystem into pixels on the screen. Every visible widget's object has one; an
// object without one fills its parent's rectangle.
//
// Coordinates follow the pointer's: (0, 0) is the top-left corner and y grows downwards, so an
// anchor of (0, 0) is the parent's top-left corner and (1, 1) its bottom-right one. Sizes and
// offsets are in canvas units (pixels times the canvas scale factor).
#pragma once

#include "engine/ui/UiElement.hpp"
#include "engine/ui/UiRectangle.hpp"

#include <glm/vec2.hpp>

namespace engine {

class UiRect : public UiElement {
public:
    UiRect() : UiElement(UiElementKind::Rect) {}

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    // The point the offset places and rotation and scale turn about, normalised in this rectangle.
    glm::vec2 pivot{0.5f, 0.5f};
    // Added to the span between the anchors: the size itself when both anchors coincide.
    glm::vec2 sizeDelta{100.0f, 100.0f};
    // From the anchors' reference point to the pivot.
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    // Laid out left to right even when the UI is right to left, with everything below it:
    // pictures whose left and right mean a direction (the swipe hints).
    bool keepsDirection = false;

    // Fixed size at an anchor point of the parent.
    void place(glm::vec2 anchor, glm::vec2 size, glm::vec2 offset = {0.0f, 0.0f});
    // Fills the parent, inset by the margins (left, top) and (right, bottom).
    void stretch(glm::vec2 insetMin = {0.0f, 0.0f}, glm::vec2 insetMax = {0.0f, 0.0f});

    // The rectangle this frame, as the window draws it: the bounding box on the screen.
    UiRectangle screenRect() const;
    bool contains(glm::vec2 screenPoint) const;
};

}  // namespace engine
