// The renderer's test track, registered as the scene "Demo": three lanes of ground pieces
// that scroll towards the camera, obstacles of every shape kind, glowing lanterns, a rider
// that changes lane on arrow keys or taps, and a sky that turns from day to night and back.
#pragma once

namespace engine {
class Engine;
}

namespace app {

void registerDemoScene(engine::Engine& engine);

}  // namespace app
