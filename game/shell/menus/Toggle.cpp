#include "game/shell/menus/Toggle.hpp"

#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiText.hpp"
#include "game/text/Strings.hpp"

namespace game {

void Toggle::toggle(bool on) {
    state = on;
    if (toggleImage) {
        toggleImage->sprite = on ? onSprite : offSprite;
        toggleImage->color = on ? onColor : offColor;
    }
    if (stateText) stateText->setText(Strings::current().text(on ? "settings.on" : "settings.off"));
}

void Toggle::languageChanged() { toggle(state); }

}  // namespace game
