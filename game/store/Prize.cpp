#include "game/store/Prize.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiText.hpp"
#include "game/text/Strings.hpp"

#include <string>

namespace game {

void Prize::setData(std::int32_t coinAmount, std::int32_t fanousAmount) {
    bonusCoins = coinAmount;
    bonusFanous = fanousAmount;
    // Both amounts are stored first because paysFanous() reads bonusFanous: 50 coins with 2 fanous
    // shows 2.
    const std::string amount = std::to_string(paysFanous() ? bonusFanous : bonusCoins);
    if (text) text->setText(Strings::current().format("wheel.prizeAmount", {{"amount", amount}}));
    if (icon) icon->sprite = paysFanous() ? fanousSprite : coinSprite;
}

void Prize::select() {
    if (selected) selected->setActive(true);
    if (text) text->color = glm::vec4(1.0f);
    if (icon) icon->color = glm::vec4(1.0f);
}

// Passing the stored amounts through setData() again formats the text from the current strings.
void Prize::languageChanged() { setData(bonusCoins, bonusFanous); }

}  // namespace game
