// NaN counts as transparent: a broken fade hides rather than flashes.
#include "engine/ui/UiGroup.hpp"

#include <algorithm>

namespace engine {

float UiGroup::clampedAlpha() const { return alpha >= 0.0f ? std::min(alpha, 1.0f) : 0.0f; }

}  // namespace engine
