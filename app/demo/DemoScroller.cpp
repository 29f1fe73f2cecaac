// The day holds for a third of its length, fades over a sixth, night holds a third, dawn a sixth.
#include "app/demo/DemoScroller.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

#include <cmath>

namespace app {

void DemoScroller::update() {
    const float dt = engine().time().deltaTime();
    clock += dt;
    const float behind = -2.0f * pieceLength;
    const float trackLength = pieceLength * static_cast<float>(pieces.size());
    for (engine::GameObject* piece : pieces) {
        glm::vec3 p = piece->transform().localPosition();
        p.z -= speed * dt;
        if (p.z < behind) p.z += trackLength;
        piece->transform().setLocalPosition(p);
    }

    auto& render = engine().render();
    render.curve.curveX = 0.0022f * std::sin(clock * 0.25f);
    render.curve.curveY = -0.0008f - 0.0006f * std::sin(clock * 0.4f);

    const float phase = std::fmod(clock, dayLength) / dayLength;
    float day = 1.0f;
    if (phase < 1.0f / 3.0f) day = 1.0f;
    else if (phase < 0.5f) day = 1.0f - (phase - 1.0f / 3.0f) * 6.0f;
    else if (phase < 5.0f / 6.0f) day = 0.0f;
    else day = (phase - 5.0f / 6.0f) * 6.0f;
    render.atmosphere.dayAmount = day;
}

}  // namespace app
