// What images and texts share: a colour (its alpha multiplied by the groups above) and whether
// the graphic catches clicks. Code that tints a whole panel (a greyed-out revive button) walks
// the panel's graphics through this base.
#pragma once

#include "engine/ui/UiElement.hpp"

#include <glm/vec4.hpp>

namespace engine {

class UiGraphic : public UiElement {
public:
    explicit UiGraphic(UiElementKind kind) : UiElement(kind) {}

    glm::vec4 color{1.0f};
    // A click on a raycast target stops here and goes to the nearest button at or above it;
    // a graphic that is not one lets the click through to whatever lies below.
    bool raycastTarget = true;

    // Keeps the colour, changes only its opacity.
    void setAlpha(float alpha);
};

}  // namespace engine
