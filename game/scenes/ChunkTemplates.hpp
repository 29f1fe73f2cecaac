// The ground-chunk templates of the three worlds (three looks each, every one with a tunnel
// holder of five looks) and the Day/Night switch tunnel. Registered by the "Game" scene, which
// hands worldChunks() to LevelManager.
#pragma once

#include "game/run/WorldChunk.hpp"

#include <vector>

namespace engine {
class TemplateLibrary;
}

namespace game {

class ChunkTemplates {
public:
    // Length of one piece along the run; ObstacleManager's slots 0 to 44 fill it end to end.
    static constexpr float pieceLength = 45.0f;

    static void registerAll(engine::TemplateLibrary& templates);
    static std::vector<WorldChunk> worldChunks();
    static const char* switchTunnelName() { return "SwitchTunnel"; }
};

}  // namespace game
