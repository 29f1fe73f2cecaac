#include "game/items/Fanous.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "game/items/NotesManager.hpp"
#include "game/run/GameManager.hpp"

namespace game {

void Fanous::onTriggerEnter(engine::TriggerVolume& other) {
    if (other.tag() == "Player") earn();
}

void Fanous::earn() {
    if (!gameObject().activeInHierarchy()) return;
    GameManager* gm = GameManager::Instance;
    if (gm) {
        gm->resetFanous(gameObject());
        gm->events.pickedUp.publish({PickUpKind::Lantern});
        if (gm->notesManager) ++gm->notesManager->counts.fanousCollected;
    }
    gameObject().setActive(false);
}

}  // namespace game
