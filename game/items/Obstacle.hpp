// Base of every obstacle template: a skinable object with a Day and a Night look. The
// moving, animated, triggered and thrown obstacles derive from it, with the approach check
// they share.
#pragma once

#include "game/run/Skinable.hpp"

namespace engine {
class Transform;
}

namespace game {

class Obstacle : public Skinable {
public:
    // The rider's transform, or nullptr outside a game scene.
    static engine::Transform* riderTransform();
    // The distance still to run to what stands at worldZ: the track runs along z and the
    // rider keeps a fixed z.
    static float distanceAlongTrack(float worldZ);
    // The run has started and is not over.
    static bool runIsOn();
};

}  // namespace game
