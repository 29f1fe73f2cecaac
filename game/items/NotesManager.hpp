// The musical notes of the event, as far as the generator and the run controller call them:
// the due flag, the timer, the golden-note progress and the note to place. The note countdown
// and choice come with the notes themselves; until then no note becomes due.
#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class GameObject;
}

namespace game {

class NotesManager : public engine::Component {
public:
    bool shouldGenerate = false;
    float noteTimer = 0.0f;
    float noteGenerationTimeInterval = 30.0f;
    float goldenTimeCounter = 0.0f;

    engine::GameObject* generateNote() { return nullptr; }
    void resetTimer() {
        shouldGenerate = false;
        noteTimer = noteGenerationTimeInterval;
    }
};

}  // namespace game
