// Moves the demo track's pieces towards the camera and puts each piece that passed behind it
// back at the far end; also bends the world and turns the sky, as the game's scroller would.
#pragma once

#include "engine/core/Component.hpp"

#include <vector>

namespace engine {
class GameObject;
}

namespace app {

class DemoScroller : public engine::Component {
public:
    std::vector<engine::GameObject*> pieces;
    float pieceLength = 10.0f;
    float speed = 14.0f;
    // Seconds of one whole day: day, dusk, night, dawn.
    float dayLength = 24.0f;

protected:
    void update() override;

private:
    float clock = 0.0f;
};

}  // namespace app
