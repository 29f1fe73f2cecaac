// The golden note's schedule: its progress is the run's play time, kept across scenes in the
// profile ("GoldenNoteTime"), reset when a golden note is placed.
#include "game/items/NotesManager.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/items/Note.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameDataLoader.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/run/ObjectPooler.hpp"

#include <algorithm>

namespace game {

// A catalogue set by the scene is kept as it is. After this step notesDataFile is never null, and
// start, interval and the countdown dereference it without a check.
void NotesManager::awake() {
    if (!notesDataFile) {
        std::string error;
        auto loaded = NotesDataFile::load((GameDataLoader::contentDirectory() / "notes.json").string(), error);
        if (!loaded) engine::Log::error("notes: " + error + "; no notes this game");
        notesDataFile = std::make_shared<NotesDataFile>(loaded ? std::move(*loaded) : NotesDataFile{});
        // Moving the value out leaves the optional engaged, so loaded still tells success from
        // failure here. The default chance of 5 would make notes due with nothing to place; 0
        // loses to the lowest draw, 1.
        if (!loaded) notesDataFile->chanceOfGettingNote = 0;
    }
    // The callback captures this, so it must be removed before the component goes; onDestroy does
    // that with the token. The managers are looked up at each report and may be absent, which
    // reads as 0.
    reportToken = engine().stateReport().add("items", [this] {
        const LevelManager* level = LevelManager::Instance;
        const GameManager* gm = GameManager::Instance;
        return nlohmann::json{{"coins", level ? level->coins : 0},
                              {"coinsCollected", counts.coinsCollected},
                              {"fanous", gm ? gm->fanous : 0},
                              {"fanousPlaced", counts.fanousPlaced},
                              {"fanousCollected", counts.fanousCollected},
                              {"eventCollectable", gm ? gm->eventCollectable : 0},
                              {"eventCollectablesPlaced", counts.eventCollectablesPlaced},
                              {"eventCollectablesCollected", counts.eventCollectablesCollected},
                              {"notesPlaced", counts.notesPlaced},
                              {"notesCollected", counts.notesCollected},
                              {"goldenNotesCollected", counts.goldenNotesCollected},
                              {"noteDue", shouldGenerate},
                              {"noteTimer", noteTimer},
                              {"goldenTimeCounter", goldenTimeCounter},
                              {"latestNote", noteName(latestSelected)}};
    });
}

void NotesManager::onDestroy() { engine().stateReport().remove(reportToken); }

void NotesManager::start() {
    getGoldenCoinProgress();
    // Gives activateNote a current tune to avoid: the first regular note plays something other
    // than the first tune in the list when there are at least two. An empty list leaves it null.
    selectedClip = notesDataFile->clips.empty() ? nullptr : notesDataFile->clips.front();
}

float NotesManager::interval() const { return static_cast<float>(notesDataFile->noteGenerationTimeInterval); }

void NotesManager::generateNoteCountdown() {
    const LevelManager* level = LevelManager::Instance;
    if (!level || !level->isStarted) return;
    const GameManager* gm = GameManager::Instance;
    // While a note is due both clocks stand still, the golden one included, until resetTimer
    // clears the flag.
    if (shouldGenerate || (gm && gm->isDead)) return;
    const float dt = engine().time().deltaTime();
    updateGoldenTimeCounter(dt);
    // The timer starts at 0, so unless resetTimer has run first, the first counted frame already
    // makes a draw instead of waiting a full interval.
    noteTimer -= dt;
    if (noteTimer > 0.0f) return;
    // The upper bound is exclusive, so the draw is 1 to 10. With a chance of 5, draws 6 to 10 fail
    // and start a new full wait.
    if (notesDataFile->chanceOfGettingNote < engine().random().range(1, 11)) {
        shouldGenerate = false;
        noteTimer = interval();
        return;
    }
    shouldGenerate = true;
}

// Only raises the flag and never lowers it; the counter may run past the interval, and both stay
// until resetGoldenCounter.
void NotesManager::updateGoldenTimeCounter(float amount) {
    goldenTimeCounter += amount;
    if (goldenTimeCounter >= static_cast<float>(notesDataFile->goldenNoteTimeInterval)) shouldgenerateGolden = true;
}

engine::GameObject* NotesManager::generateNote() {
    ObjectPooler* pool = ObjectPooler::Instance;
    // Asked before it has woken (no catalogue yet), there is simply no note to give.
    if (!pool || !notesDataFile) return nullptr;
    const auto& notes = notesDataFile->notes;
    auto fromPool = [&](const NoteData& data) {
        return pool->GetPooledObjectByTag(engine().templates().tagOf(data.itemTemplate));
    };
    engine::GameObject* note = nullptr;
    if (shouldgenerateGolden) {
        note = fromPool(notesDataFile->goldenNote);
        // Without a free golden note the flag holds for the next note.
        if (note) resetGoldenCounter();
    } else if (!notes.empty()) {
        note = fromPool(notes[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(notes.size())))]);
    }
    return note;
}

void NotesManager::activateNote(const Note& note) {
    GameManager* gm = GameManager::Instance;
    if (note.id == NoteID::GoldenNote) {
        if (gm) gm->events.noteTuneChosen.publish({notesDataFile->goldenNoteClip});
        return;
    }
    latestSelected = note.id;
    // A tune other than the one playing: a draw over the list with that one left out.
    const auto& clips = notesDataFile->clips;
    const auto same = std::find(clips.begin(), clips.end(), selectedClip);
    const std::size_t left = static_cast<std::size_t>(same - clips.begin());
    const std::size_t others = clips.size() - (same == clips.end() ? 0 : 1);
    if (others > 0) {
        auto drawn = static_cast<std::size_t>(engine().random().range(0, static_cast<int>(others)));
        if (drawn >= left) ++drawn;
        selectedClip = clips[drawn];
    }
    if (gm) gm->events.noteTuneChosen.publish({selectedClip});
}

void NotesManager::resetTimer() {
    shouldGenerate = false;
    noteTimer = interval();
}

void NotesManager::resetGoldenCounter() {
    goldenTimeCounter = 0.0f;
    // The stored time is cleared with the counter; otherwise getGoldenCoinProgress would bring the
    // old progress back in the next scene.
    MyUtilities::setGoldeNoteTime(0.0f);
    shouldgenerateGolden = false;
}

// Replaces the counter without touching the flag; a stored time already past the interval raises
// it at the next updateGoldenTimeCounter.
void NotesManager::getGoldenCoinProgress() { goldenTimeCounter = MyUtilities::getGoldenNoteTime(); }

}  // namespace game
