#include "game/shell/menus/RewardPanel.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/UiText.hpp"

#include <string>

namespace game {

namespace {

std::string withPlus(int amount) {
    std::string text(1, '+');
    text += std::to_string(amount);
    return text;
}

}  // namespace

void RewardPanel::show(int coinsAmount, int fanouAmount) {
    if (coinsText) coinsText->setText(withPlus(coinsAmount));
    if (fanousText) fanousText->setText(withPlus(fanouAmount));
    gameObject().setActive(true);
}

void RewardPanel::hide() { gameObject().setActive(false); }

}  // namespace game
