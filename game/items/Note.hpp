// A musical note on the track: placed in place of a coin line when NotesManager says one is
// due; collecting it switches the run's music to a note tune. Not counted, not pulled by the
// magnet. On each note template; pooled.
#pragma once

#include "engine/core/Component.hpp"
#include "game/items/NoteID.hpp"

namespace game {

class Note : public engine::Component {
public:
    NoteID id = NoteID::Note1;

    explicit Note(NoteID id = NoteID::Note1) : id(id) {}

    void earn();

protected:
    void onTriggerEnter(engine::TriggerVolume& other) override;
};

}  // namespace game
