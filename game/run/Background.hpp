// The sky: fades the day sky over the night sky in one second when the switch tunnel asks,
// and hands the fade to the renderer's atmosphere. Reached by GameManager.backgroundCanvas.
#pragma once

#include "game/run/Skinable.hpp"

#include <glm/vec4.hpp>

namespace engine {
class GameObject;
}

namespace game {

class Background : public Skinable {
public:
    glm::vec4 currentColor{1.0f};
    bool goToNight = false;
    bool animate = false;
    // The day-sky image laid over the night sky; its Shape takes currentColor.
    engine::GameObject* daySkin = nullptr;

    void setSkin(int skinID) override;

protected:
    void update() override;
};

}  // namespace game
