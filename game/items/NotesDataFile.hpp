// The notes catalogue: how often a note may come and with which chance, the regular notes and
// the golden note with their templates, and the tunes they play. Read from content/notes.json;
// held by NotesManager.
#pragma once

#include "engine/sound/AudioClip.hpp"
#include "game/items/NoteData.hpp"

#include <optional>
#include <string>
#include <vector>

namespace game {

struct NotesDataFile {
    // Seconds between two chances of a note.
    int noteGenerationTimeInterval = 30;
    // Seconds of play that bring the golden note.
    int goldenNoteTimeInterval = 600;
    // Tenths: the chance that a note is due when the wait is over.
    int chanceOfGettingNote = 5;
    std::vector<NoteData> notes;
    NoteData goldenNote;
    engine::AudioClipRef goldenNoteClip;
    // Tunes of the regular notes; at least two, so two notes in a row differ.
    std::vector<engine::AudioClipRef> clips;

    // The first regular note with that id, or nullptr.
    const NoteData* getNoteDataById(NoteID id) const;

    // Reads the catalogue, taking the tunes by name from the game's sounds; on a missing or
    // malformed file gives nullopt and a message naming it.
    static std::optional<NotesDataFile> load(const std::string& path, std::string& error);
    // Empty when the catalogue is sound, else the first problem found.
    std::string validate() const;
};

}  // namespace game
