// A marker without a fill object is left alone.
#include "game/shell/menus/Heart.hpp"

#include "engine/core/GameObject.hpp"

namespace game {

void Heart::onEnable() { disactivate(); }

void Heart::activate() {
    if (fill) fill->setActive(true);
}

void Heart::disactivate() {
    if (fill) fill->setActive(false);
}

}  // namespace game
