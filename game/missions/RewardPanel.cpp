#include "game/missions/RewardPanel.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/UiText.hpp"

#include <string>

namespace game {

void RewardPanel::show(int coinsAmount, int fanouAmount) {
    if (coinsText) coinsText->setText("+" + std::to_string(coinsAmount));
    if (fanousText) fanousText->setText("+" + std::to_string(fanouAmount));
    gameObject().setActive(true);
}

void RewardPanel::hide() { gameObject().setActive(false); }

}  // namespace game
