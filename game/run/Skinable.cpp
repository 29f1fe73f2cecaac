// Looks are children toggled by activation; the one shown is remembered by index.
#include "game/run/Skinable.hpp"

#include "engine/core/GameObject.hpp"

namespace game {

void Skinable::setSkin(int skinID) {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < skins.size(); ++i)
        if (skins[i].SkinID == skinID) {
            found = i;
            break;
        }
    if (!found) return;
    hideAllSkins();
    if (skins[*found].skin) skins[*found].skin->setActive(true);
    skinData = found;
}

engine::GameObject* Skinable::getSkinObject() const { return skinData ? skins[*skinData].skin : nullptr; }

void Skinable::hideAllSkins() {
    for (const SkinData& s : skins)
        if (s.skin) s.skin->setActive(false);
}

}  // namespace game
