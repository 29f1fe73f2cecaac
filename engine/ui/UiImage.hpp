// A sprite drawn in its object's rectangle, tinted by its colour, optionally filled only in
// part: from the left edge (Horizontal) or as a ring sector from the top going clockwise
// (Radial360). Level bars, the revive ring, icons and backgrounds are images.
#pragma once

#include "engine/ui/UiGraphic.hpp"

#include <string>

namespace engine {

enum class FillMethod { None, Horizontal, Radial360 };

class UiImage : public UiGraphic {
public:
    UiImage() : UiGraphic(UiElementKind::Image) {}
    explicit UiImage(std::string sprite, glm::vec4 color = glm::vec4(1.0f))
        : UiGraphic(UiElementKind::Image), sprite(std::move(sprite)) {
        this->color = color;
    }

    // The name of the sprite in the game's sprite sheet; empty draws a plain coloured rectangle.
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;

    float fillAmount() const { return fill; }
    // Clamped to 0..1; NaN counts as empty.
    void setFillAmount(float amount);

private:
    float fill = 1.0f;
};

}  // namespace engine
