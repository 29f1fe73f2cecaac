// One note of the notes catalogue: which note it is and the object template it is built from
// (the template's tag names its pool). Read by NotesDataFile, used by NotesManager.
#pragma once

#include "game/items/NoteID.hpp"

#include <string>

namespace game {

struct NoteData {
    NoteID id = NoteID::None;
    std::string itemTemplate;
};

}  // namespace game
