// The renderer's test track, registered as the scene "Demo": three lanes of ground pieces
// that scroll towards the camera, obstacles of every shape kind, glowing lanterns, a rider
// that changes lane on arrow keys or taps, a sky that turns from day to night and back, and a
// heads-up display of UI widgets.
#pragma once

namespace engine {
class Engine;
}

namespace app {

void registerDemoScene(engine::Engine& engine);

}  // namespace app
