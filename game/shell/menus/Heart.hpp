// A heart marker with a fill that is shown or hidden; the game-over screen lays a row of them
// out. Every time the marker is enabled its fill starts hidden.
#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class GameObject;
}

namespace game {

class Heart : public engine::Component {
public:
    engine::GameObject* fill = nullptr;

    void activate();
    void disactivate();

protected:
    void onEnable() override;
};

}  // namespace game
