#include "game/items/EventCollectable.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "game/items/NotesManager.hpp"
#include "game/run/GameManager.hpp"

namespace game {

void EventCollectable::onTriggerEnter(engine::TriggerVolume& other) {
    if (other.tag() == "Player") earn();
}

void EventCollectable::earn() {
    if (!gameObject().activeInHierarchy()) return;
    GameManager* gm = GameManager::Instance;
    if (gm) {
        gm->resetEventCollectableCountdown(gameObject());
        gm->events.pickedUp.publish({PickUpKind::EventCollectable});
        if (gm->notesManager) ++gm->notesManager->counts.eventCollectablesCollected;
    }
    gameObject().setActive(false);
}

}  // namespace game
