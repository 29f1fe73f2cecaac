// A sprite drawn in its object's rectangle, tinted by its colour, optionally filled only in
// part: from the left edge (Horizontal) or as a ring sector from the top going clockwise
// (Radial360). Level bars, the revive ring, icons and backgrounds are images. A round image is
// the disc inscribed in its rectangle; since its outline does not change as it turns, the
// window draws it turned by its transform (the prize wheel's segments are round radial fills).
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
    // Where a radial fill starts, in degrees clockwise from the top.
    float fillStartDegrees = 0.0f;
    bool round = false;

    float fillAmount() const { return fill; }
    // Clamped to 0..1; NaN counts as empty.
    void setFillAmount(float amount);

private:
    float fill = 1.0f;
};

}  // namespace engine
