// The easing formulas; progress outside [0, 1] is clamped first.
#include "engine/tween/Ease.hpp"

#include <algorithm>

namespace engine {

float applyEase(Ease ease, float progress) {
    const float t = std::clamp(progress, 0.0f, 1.0f);
    switch (ease) {
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::Linear: break;
    }
    return t;
}

}  // namespace engine
