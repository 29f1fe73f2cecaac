// One row of the store's list: the item's name, its icon, a background that shows the row's
// look (not owned, owned, selected) and, so the look never has to be read from a colour
// alone, the price while the item is not owned or the words "Owned" / "Equipped". BoardStoreRow and
// CharacterStoreRow add the item and what a tap does; the store manager builds them.
#pragma once

#include "engine/core/Component.hpp"

#include <glm/vec4.hpp>

#include <string>
#include <string_view>

namespace engine {
class GameObject;
class UiImage;
class UiText;
}  // namespace engine

namespace game {

class StoreManager;

// A background look: the sheet's sprite name and the colour it is tinted with.
struct RowSprite {
    std::string sprite;
    glm::vec4 color{1.0f};
    bool operator==(const RowSprite&) const = default;
};

class StoreRow : public engine::Component {
public:
    engine::UiImage* icon = nullptr;
    engine::UiImage* background = nullptr;
    engine::GameObject* selected = nullptr;
    RowSprite unselectedSprite, SelectedSprite, ownedSprite;
    engine::GameObject* pricePanel = nullptr;
    engine::UiText* priceText = nullptr;
    engine::UiText* nameText = nullptr;
    // The name's colour on the not owned and owned looks, and on the bright selected one.
    glm::vec4 nameColor{1.0f}, selectedNameColor{0.0f, 0.0f, 0.0f, 1.0f};
    // The owned / equipped words on their plate, shown instead of the price.
    engine::GameObject* statePanel = nullptr;
    engine::UiText* stateText = nullptr;
    bool isPurchased = false;
    StoreManager* storeManager = nullptr;

    virtual ~StoreRow() = default;
    virtual void select();
    virtual void removeSelection();
    // An owned item is equipped; one the coins cannot pay for opens the coin offer; any other
    // asks for confirmation, which buys it through the subclass's confirmPurchase().
    void action();
    virtual void confirmPurchase() {}
    void purchase();

    // "unselected", "owned" or "selected", as the background shows it.
    std::string_view look() const;
    // The item's storage name and price, for the dump and the confirmation panel.
    virtual std::string_view itemName() const = 0;
    virtual int price() const = 0;
    // The name and state words in the interface's language (after a switch too).
    void showTexts();

protected:
    void showLook(const RowSprite& look);
    void setRowLook(std::string_view icon, int price, bool owned, bool current);
};

}  // namespace game
