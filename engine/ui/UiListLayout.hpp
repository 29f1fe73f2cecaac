// Lines up the live children of its object one after the other, top to bottom or left to right,
// each at its own size along the line, and (with fitContent) sizes the object to hold them all.
// The rows that panels copy into a scroll view's content are laid out by one.
#pragma once

#include "engine/ui/UiElement.hpp"

namespace engine {

enum class ListAxis { Vertical, Horizontal };

class UiListLayout : public UiElement {
public:
    UiListLayout() : UiElement(UiElementKind::ListLayout) {}
    explicit UiListLayout(ListAxis axis, float spacing = 0.0f, float padding = 0.0f)
        : UiElement(UiElementKind::ListLayout), axis(axis), spacing(spacing), padding(padding) {}

    ListAxis axis = ListAxis::Vertical;
    // In canvas units, between two children and before the first and after the last.
    float spacing = 0.0f;
    float padding = 0.0f;
    bool fitContent = true;

    // The component of a glm::vec2 that grows along the line: y (1) or x (0).
    int lineIndex() const;
};

}  // namespace engine
