// The root of a UI tree: it covers the whole screen and scales what is below it from a
// reference resolution, so layouts authored for one phone fit every screen. Canvases draw in
// order of sortOrder (higher on top). The menus, the game-over screen and the HUD each sit on one.
#pragma once

#include "engine/ui/UiElement.hpp"

namespace engine {

class Canvas : public UiElement {
public:
    Canvas() : UiElement(UiElementKind::Canvas) {}
    Canvas(float referenceWidth, float referenceHeight, float matchWidthOrHeight = 0.5f, int sortOrder = 0)
        : UiElement(UiElementKind::Canvas), referenceWidth(referenceWidth), referenceHeight(referenceHeight),
          matchWidthOrHeight(matchWidthOrHeight), sortOrder(sortOrder) {}

    // The screen size the layout was authored for; 0 (the default) leaves sizes in pixels.
    float referenceWidth = 0.0f;
    float referenceHeight = 0.0f;
    // 0 scales with the width, 1 with the height, between them a geometric blend.
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;

    // Pixels per layout unit on a screen of this size.
    float scaleFactor(float screenWidth, float screenHeight) const;
};

}  // namespace engine
