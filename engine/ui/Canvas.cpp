// A blend in log space, so a screen twice as wide and half as tall as the reference keeps the
// scale at 1 with an even match.
#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

float Canvas::scaleFactor(float screenWidth, float screenHeight) const {
    if (referenceWidth <= 0.0f || referenceHeight <= 0.0f || screenWidth <= 0.0f || screenHeight <= 0.0f) return 1.0f;
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float byWidth = std::log2(screenWidth / referenceWidth);
    const float byHeight = std::log2(screenHeight / referenceHeight);
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

}  // namespace engine
