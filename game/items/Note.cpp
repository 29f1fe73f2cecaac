// A collected note leaves its piece's item list like every other collected item: a copy still
// listed there would be switched off by that piece's recycling after the pool had handed it
// out again for another piece.
#include "game/items/Note.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "game/items/NotesManager.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/ObstacleManager.hpp"

namespace game {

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
    if (gm && gm->obstacleManager && gameObject().parent()) {
        auto& pieces = gm->obstacleManager->obstaclesInChunks;
        if (const auto listed = pieces.find(gameObject().parent()); listed != pieces.end())
            std::erase(listed->second, &gameObject());
    }
    if (gm) gm->events.pickedUp.publish({PickUpKind::Note});
    gameObject().setActive(false);
}

}  // namespace game
