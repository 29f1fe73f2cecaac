#include "game/shell/menus/ValidationPanel.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiText.hpp"
#include "game/shell/menus/StoreRow.hpp"

namespace game {

void ValidationPanel::setPanel(StoreRow& row) {
    if (icon && row.icon) icon->sprite = row.icon->sprite;
    if (priceText && row.priceText) priceText->setText(row.priceText->text());
    storeRow = &row;
    gameObject().setActive(true);
}

void ValidationPanel::confirm() {
    if (storeRow) storeRow->confirmPurchase();
    cancel();
}

void ValidationPanel::cancel() { gameObject().setActive(false); }

}  // namespace game
