// A fill outside 0..1 would draw past the ring's start or the bar's end; it is clamped here
// once so neither the game nor the window has to.
#include "engine/ui/UiImage.hpp"

#include <algorithm>

namespace engine {

void UiImage::setFillAmount(float amount) { fill = amount >= 0.0f ? std::min(amount, 1.0f) : 0.0f; }

}  // namespace engine
