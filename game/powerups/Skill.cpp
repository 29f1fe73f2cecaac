#include "game/powerups/Skill.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/run/GameManager.hpp"

namespace game {

void Skill::start() { trans = &transform(); }

void Skill::onTriggerEnter(engine::TriggerVolume& other) {
    if (other.tag() != "Player") return;
    if (GameManager* gm = GameManager::Instance; gm && gm->skillManager) gm->skillManager->activateSkillById(id);
    gameObject().setActive(false);
}

}  // namespace game
