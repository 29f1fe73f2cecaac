// The confirmation panel of a purchase: the row's icon and price, with confirm and cancel.
// A store row opens it through the store manager; its two buttons call confirm and cancel.
#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class UiImage;
class UiText;
}  // namespace engine

namespace game {

class StoreRow;

class ValidationPanel : public engine::Component {
public:
    engine::UiImage* icon = nullptr;
    engine::UiText* priceText = nullptr;
    StoreRow* storeRow = nullptr;

    void setPanel(StoreRow& row);
    void confirm();
    void cancel();
};

}  // namespace game
