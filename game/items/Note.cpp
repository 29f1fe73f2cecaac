// Pool copies are built switched off, so every enabling is a placement on the track.
#include "game/items/Note.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "game/items/NotesManager.hpp"
#include "game/run/GameManager.hpp"
#include "game/shell/AudioManager.hpp"

namespace game {

void Note::onEnable() {
    if (GameManager* gm = GameManager::Instance; gm && gm->notesManager) ++gm->notesManager->counts.notesPlaced;
}

void Note::onTriggerEnter(engine::TriggerVolume& other) {
    if (other.tag() == "Player") earn();
}

void Note::earn() {
    if (!gameObject().activeInHierarchy()) return;
    GameManager* gm = GameManager::Instance;
    if (gm && gm->notesManager) {
        gm->notesManager->activateNote(*this);
        ++gm->notesManager->counts.notesCollected;
        if (id == NoteID::GoldenNote) ++gm->notesManager->counts.goldenNotesCollected;
    }
    if (gm && gm->audioManager) gm->audioManager->playDoubleCoins();
    gameObject().setActive(false);
}

}  // namespace game
