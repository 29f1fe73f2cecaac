// Lanes are -1, 0 and 1; the glide closes a fraction of the remaining way each frame.
#include "app/demo/DemoRider.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Transform.hpp"
#include "engine/sound/AudioSource.hpp"

#include <algorithm>
#include <cmath>

namespace app {

// Turns this frame's key and pointer presses into one lane step, then eases the transform towards
// that lane and bobs it. lane changes at once while the position catches up over later frames, so
// a press can come in mid-glide.
void DemoRider::update() {
    auto& input = engine().input();
    int move = 0;
    if (input.keyPressedThisFrame(engine::Key::Left)) move -= 1;
    if (input.keyPressedThisFrame(engine::Key::Right)) move += 1;
    if (input.pointerPressedThisFrame() && !engine().ui().pointerOverControl(input.pointerPosition())) move += input.pointerPosition().x < input.screenWidth() * 0.5f ? -1 : 1;
    // Left and right together cancel out, and a push past an outer lane changes nothing, so no
    // chime sounds.
    const int next = std::clamp(lane + move, -1, 1);
    if (next != lane && chime) {
        chime->stop();
        chime->play();
    }
    lane = next;

    const float dt = engine().time().deltaTime();
    bob += dt;
    glm::vec3 p = transform().localPosition();
    // The clamp stops a long frame from overshooting: at rate 10, 0.02 seconds covers a fifth of
    // the gap and 0.1 or more all of it.
    p.x += (static_cast<float>(lane) * laneWidth - p.x) * std::clamp(glideRate * dt, 0.0f, 1.0f);
    p.y = 0.55f + 0.08f * std::sin(bob * 3.0f);
    transform().setLocalPosition(p);
}

}  // namespace app
