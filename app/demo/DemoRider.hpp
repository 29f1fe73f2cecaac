// The demo's rider on its carpet: arrow keys, WASD or a tap on either half of the window move
// it one lane; it glides to the lane's centre. Shows that the window's input reaches the engine.
#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class AudioSource;
}

namespace app {

class DemoRider : public engine::Component {
public:
    float laneWidth = 2.2f;
    float glideRate = 10.0f;
    // Rings on every lane change; may be null.
    engine::AudioSource* chime = nullptr;

protected:
    void update() override;

private:
    int lane = 0;
    float bob = 0.0f;
};

}  // namespace app
