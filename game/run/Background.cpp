/*
 * Fades the sky through the alpha of currentColor: setSkin only picks the direction and starts the
 * fade, and update moves the alpha by the frame's seconds.
 */
#include "game/run/Background.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Shape.hpp"
#include "game/run/World.hpp"

#include <algorithm>

namespace game {

void Background::setSkin(int skinID) {
    animate = true;
    goToNight = skinID == static_cast<int>(WorldSkin::Night);
}

void Background::update() {
    if (!animate) return;
    const float dt = engine().time().deltaTime();
    if (goToNight) {
        currentColor.a = std::max(0.0f, currentColor.a - dt);
        // Ends the fade from the next frame on; this frame still hands the exact 0 to the image
        // and the atmosphere.
        if (currentColor.a <= 0.0f) animate = false;
    } else {
        currentColor.a = std::min(1.0f, currentColor.a + dt);
        if (currentColor.a >= 1.0f) animate = false;
    }
    if (daySkin)
        if (auto* shape = daySkin->getComponent<engine::Shape>()) shape->color = currentColor;
    engine().render().atmosphere.dayAmount = currentColor.a;
}

}  // namespace game
