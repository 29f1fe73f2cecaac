// Ending never clears the stored end action: the death of the rider ends every record, and a
// record that ran earlier in the scene repeats its end action then.
#include "game/powerups/RunTimeSkill.hpp"

#include "game/powerups/SkillCooldownUI.hpp"

#include <utility>

namespace game {

void RunTimeSkill::activate(const Action& activate, Action callback) {
    if (isActive) {
        currentTime = time;
        return;
    }
    if (skillCooldownUI) skillCooldownUI->show();
    isActive = true;
    if (activate) activate();
    endCallback = std::move(callback);
    currentTime = time;
}

void RunTimeSkill::runTimer(float deltaTime) {
    if (!isActive) return;
    currentTime -= deltaTime;
    if (skillCooldownUI) skillCooldownUI->updateCooldown(time > 0.0f ? currentTime / time : 0.0f);
    if (currentTime <= 0.0f) end();
}

void RunTimeSkill::end() {
    currentTime = 0.0f;
    isActive = false;
    if (skillCooldownUI) skillCooldownUI->updateCooldown(0.0f);
    if (endCallback) endCallback();
}

}  // namespace game
