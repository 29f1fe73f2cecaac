// The prize wheel, as far as the run controller asks: whether the play time has earned a spin,
// and the prize the win callback books. The wheel itself comes with the prize wheel.
#pragma once

#include "engine/core/Component.hpp"

#include <functional>

namespace game {

struct WheelPrize {
    int bonusCoins = 0;
    int bonusFanous = 0;
};

class WheelManager : public engine::Component {
public:
    float gameplaySecondsTillWheel = 600.0f;
    std::function<void(const WheelPrize&)> winCallback;

    bool hasWheel(float currentTime) const { return currentTime >= gameplaySecondsTillWheel; }
};

}  // namespace game
