// The icon's object is shown and hidden as a whole; the panel's list layout lines up the
// visible ones.
#include "game/powerups/SkillCooldownUI.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/UiImage.hpp"

namespace game {

void SkillCooldownUI::setIcon(const std::string& iconSprite) {
    if (icon) icon->sprite = iconSprite;
    if (doubleMark) doubleMark->setActive(iconSprite.find("double") != std::string::npos);
    remove();
}

void SkillCooldownUI::show() {
    engine::GameObject& object = gameObject();
    if (!object.activeSelf()) {
        if (engine::GameObject* panel = object.parent()) {
            object.setParent(nullptr, false);
            object.setParent(panel, false);
        }
    }
    object.setActive(true);
    if (engine::UiImage* timer = ring ? ring : icon) timer->setFillAmount(1.0f);
}

void SkillCooldownUI::updateCooldown(float amount) {
    if (engine::UiImage* timer = ring ? ring : icon) timer->setFillAmount(amount);
    if (amount <= 0.0f) remove();
}

void SkillCooldownUI::remove() { gameObject().setActive(false); }

}  // namespace game
