#include "game/shell/menus/StoreRow.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/UiText.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/shell/menus/MenuMaanager.hpp"
#include "game/text/Strings.hpp"
#include "game/shell/menus/StoreManager.hpp"

#include <string>

namespace game {

void StoreRow::showLook(const RowSprite& look) {
    if (background) {
        background->sprite = look.sprite;
        background->color = look.color;
    }
    showTexts();
}

void StoreRow::showTexts() {
    if (nameText) {
        nameText->setText(Strings::current().text("item." + std::string(itemName())));
        nameText->color = look() == "selected" ? selectedNameColor : nameColor;
    }
    if (statePanel) statePanel->setActive(isPurchased);
    if (!stateText) return;
    const std::string_view shown = look();
    if (isPurchased) stateText->setText(Strings::current().text(shown == "selected" ? "store.equipped" : "store.owned"));
}

void StoreRow::select() { showLook(SelectedSprite); }

void StoreRow::removeSelection() { showLook(isPurchased ? ownedSprite : unselectedSprite); }

void StoreRow::action() {
    if (isPurchased) {
        select();
        return;
    }
    if (MyUtilities::getCoins() < price()) {
        if (GameManager::Instance && GameManager::Instance->menuManager) GameManager::Instance->menuManager->showCoinsPanel();
        return;
    }
    if (storeManager) storeManager->setValidationPanel(*this);
}

void StoreRow::purchase() {
    isPurchased = true;
    showLook(ownedSprite);
    if (icon) {
        icon->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
        // The layout places UI by its rectangle: centring the icon is centring that.
        if (auto* rect = icon->gameObject().getComponent<engine::UiRect>()) rect->anchoredPosition = {0.0f, 0.0f};
    }
    if (pricePanel) pricePanel->setActive(false);
}

std::string_view StoreRow::look() const {
    if (!background) return "unselected";
    const RowSprite shown{background->sprite, background->color};
    if (shown == SelectedSprite) return "selected";
    if (shown == ownedSprite) return "owned";
    return "unselected";
}

void StoreRow::setRowLook(std::string_view iconSprite, int itemPrice, bool owned, bool current) {
    if (icon) icon->sprite = std::string(iconSprite);
    if (priceText) priceText->setText(std::to_string(itemPrice));
    if (owned) purchase();
    if (current) StoreRow::select();
    showTexts();
}

}  // namespace game
