// The musical notes of the event: decides when a note is due (a chance every
// noteGenerationTimeInterval seconds of the run), which note ObstacleManager places (the golden
// note when its time has come), and which tune a collected note plays. Also keeps the run's
// item counts for the state dump. One per game scene, reached as GameManager.notesManager.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/sound/AudioClip.hpp"
#include "game/items/NoteID.hpp"
#include "game/items/NotesDataFile.hpp"
#include "game/items/RunItemCounts.hpp"

#include <cstdint>
#include <memory>

namespace engine {
class GameObject;
}

namespace game {

class Note;

class NotesManager : public engine::Component {
public:
    // Set by the scene; when left unset, content/notes.json is read on wake.
    std::shared_ptr<NotesDataFile> notesDataFile;
    bool shouldGenerate = false;
    float noteTimer = 0.0f;
    float goldenTimeCounter = 0.0f;
    bool shouldgenerateGolden = false;
    NoteID latestSelected = NoteID::None;
    engine::AudioClipRef selectedClip;
    RunItemCounts counts;

    void activateNote(const Note& note);
    void generateNoteCountdown();
    // The note to place, taken from the pool, or nullptr.
    engine::GameObject* generateNote();
    void resetTimer();
    void resetGoldenCounter();
    void getGoldenCoinProgress();
    // Advances the golden-note progress by amount seconds of play; once it reaches the
    // catalogue's goldenNoteTimeInterval the next note placed is the golden one.
    void updateGoldenTimeCounter(float amount);

protected:
    void awake() override;
    void start() override;
    void update() override { generateNoteCountdown(); }
    void onDestroy() override;

private:
    float interval() const;

    std::uint64_t reportToken = 0;
};

}  // namespace game
