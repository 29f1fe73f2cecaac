// A tunnel holder on a ground chunk: several looks, one shown per placement in the order the
// level's tunnelShowMode asks. The order is shared by every holder for the life of the
// program. Used by Chunk.
#pragma once

#include "engine/core/Component.hpp"
#include "game/run/TunnelShowMode.hpp"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class Random;
}  // namespace engine

namespace game {

class Tunnel : public engine::Component {
public:
    std::vector<engine::GameObject*> tunnels;
    std::int32_t index = 0;

    static std::int32_t globalIndex;
    static std::vector<std::int32_t> usedIndexes;

    // Uses the current level's mode (InOrder when there is no game manager).
    void showRandomTunnel();
    void showRandomTunnel(TunnelShowMode mode, engine::Random& random);
    void showAnadil();
    void hideAll();
    // The look shown now, or -1.
    int shownLook() const;
};

}  // namespace game
