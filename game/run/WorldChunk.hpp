// The ground-chunk templates (by template name) that belong to one world; set on LevelManager
// by the scene.
#pragma once

#include "game/run/World.hpp"

#include <string>
#include <vector>

namespace game {

struct WorldChunk {
    std::vector<std::string> chunks;
    World type = World::Desert;
};

}  // namespace game
