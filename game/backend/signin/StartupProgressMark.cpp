// Runs on unscaled time, so the mark moves whatever the time scale.
#include "game/backend/signin/StartupProgressMark.hpp"

#include "engine/core/Engine.hpp"
#include "engine/ui/UiImage.hpp"

#include <cmath>

namespace game {

void StartupProgressMark::update() {
    if (dots.empty()) return;
    elapsed += engine().time().unscaledDeltaTime();
    const float cycle = secondsPerDot * static_cast<float>(dots.size());
    const float at = std::fmod(elapsed, cycle) / secondsPerDot;
    for (std::size_t i = 0; i < dots.size(); ++i) {
        // Each dot rises and falls over two steps of the cycle, the next one following it.
        float distance = std::fabs(at - static_cast<float>(i) - 0.5f);
        distance = std::fmin(distance, static_cast<float>(dots.size()) - distance);
        const float glow = std::fmax(0.0f, 1.0f - distance);
        dots[i]->setAlpha(dimAlpha + (1.0f - dimAlpha) * glow);
    }
}

}  // namespace game
