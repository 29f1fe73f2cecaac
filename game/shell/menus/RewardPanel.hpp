// What the daily gift gave: the coins and lanterns, each as "+" and the number, over the
// mission panel until its close button (or the back key) hides it.
#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class UiText;
}

namespace game {

class RewardPanel : public engine::Component {
public:
    engine::UiText* coinsText = nullptr;
    engine::UiText* fanousText = nullptr;

    void show(int coinsAmount, int fanouAmount);
    void hide();
};

}  // namespace game
