// A collected pick-up also leaves its piece's item list, as a collected coin does: otherwise
// the pool could hand it out again while the old piece still lists it, and recycling that
// piece would switch it off at its new place.
#include "game/powerups/Skill.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/ObstacleManager.hpp"

#include <algorithm>

namespace game {

void Skill::start() { trans = &transform(); }

void Skill::onTriggerEnter(engine::TriggerVolume& other) {
    if (other.tag() != "Player") return;
    GameManager* gm = GameManager::Instance;
    if (gm && gm->skillManager) gm->skillManager->activateSkillById(id);
    if (gm && gm->obstacleManager && gameObject().parent()) {
        auto& pieces = gm->obstacleManager->obstaclesInChunks;
        if (const auto it = pieces.find(gameObject().parent()); it != pieces.end())
            it->second.erase(std::remove(it->second.begin(), it->second.end(), &gameObject()), it->second.end());
    }
    gameObject().setActive(false);
}

}  // namespace game
