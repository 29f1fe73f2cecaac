// The Day/Night switch piece LevelManager inserts when the skin changes; when the rider passes
// it the sky takes skinID.
#pragma once

#include "game/run/Chunk.hpp"

#include <cstdint>

namespace game {

class SwitchSkinChunk : public Chunk {
public:
    std::int32_t skinID = 0;

    void changeBackground();

protected:
    void onTriggerEnter(engine::TriggerVolume& other) override;
};

}  // namespace game
