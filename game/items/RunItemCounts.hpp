// What the track gave and the rider took this game scene: coins collected, and lanterns,
// event collectables and notes placed and collected. Kept by NotesManager for the state dump.
#pragma once

#include <cstdint>

namespace game {

struct RunItemCounts {
    std::int32_t coinsCollected = 0;
    std::int32_t fanousPlaced = 0;
    std::int32_t fanousCollected = 0;
    std::int32_t eventCollectablesPlaced = 0;
    std::int32_t eventCollectablesCollected = 0;
    std::int32_t notesPlaced = 0;
    std::int32_t notesCollected = 0;
    std::int32_t goldenNotesCollected = 0;
};

}  // namespace game
