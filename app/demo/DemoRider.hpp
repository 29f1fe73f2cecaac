// The demo's rider on its carpet: arrow keys, WASD or a tap on either half of the window move
// it one lane; it glides to the lane's centre. Shows that the window's input reaches the engine.
#pragma once

#include "engine/core/Component.hpp"

namespace app {

class DemoRider : public engine::Component {
public:
    float laneWidth = 2.2f;
    float glideRate = 10.0f;

protected:
    void update() override;

private:
    int lane = 0;
    float bob = 0.0f;
};

}  // namespace app
