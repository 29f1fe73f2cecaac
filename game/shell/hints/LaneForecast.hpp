// Where the obstacles ahead will be when they reach the rider: for each one, the seconds until
// it starts and stops overlapping the rider along the track and the lanes it covers meanwhile,
// following its own motion (driving towards the rider, rolling side to side). The first-run
// hints (FirstRunHints) judge lanes by it, so a hint never sends the rider into a moving one.
#pragma once

#include "game/scenes/ObstacleCatalogue.hpp"

#include <array>
#include <limits>

namespace engine {
class GameObject;
}

namespace game {

class LaneForecast {
public:
    static constexpr float laneSpacing = 2.0f;
    static constexpr float step = 1.0f / 60.0f;
    // Half the width of the rider's body, with some room for a rider still settling into its lane.
    static constexpr float riderHalfWidth = 0.45f;
    // The rider's body reaches this far along the track on either side of its position.
    static constexpr float riderHalfDepth = 0.35f;

    // An obstacle as it stands this frame, with its motion.
    struct Obstacle {
        PassMove move = PassMove::OtherLane;
        float x = 0.0f;
        float z = 0.0f;
        // Where its deadly part starts and ends along the track, from its own position, and
        // half its width (for one that moves sideways).
        float front = 0.0f;
        float back = 1.0f;
        float halfWidth = 0.5f;
        // Its own speed towards the rider, from when it is within that distance of the rider.
        float towardsSpeed = 0.0f;
        float towardsWithin = std::numeric_limits<float>::infinity();
        // Rolling side to side at that speed between -sideBound and sideBound; direction +1 or -1.
        float sideSpeed = 0.0f;
        int sideDirection = 1;
        float sideBound = 2.0f;
    };

    // The track's speed now and how it ramps up (every `rampEvery` seconds by `rampBy`, up
    // to `maxSpeed`; `rampTimer` seconds of the current step have gone).
    struct Track {
        float speed = 0.0f;
        float maxSpeed = 0.0f;
        float rampBy = 0.0f;
        float rampEvery = 1.0f;
        float rampTimer = 0.0f;
    };

    struct Pass {
        // Seconds from now; enter may be negative when it is beside the rider already.
        float enter = 0.0f;
        float exit = 0.0f;
        std::array<bool, 3> lanes{};
    };

    static int laneOf(float x);
    static float laneX(int lane) { return static_cast<float>(lane - 1) * laneSpacing; }

    // An obstacle of the scene as it stands now, with the motion its components give it.
    static Obstacle describe(const engine::GameObject& object, const ObstacleKind& kind);

    // How the obstacle passes a rider at riderZ on that track, stepped at the game's logic
    // step as far as `horizon` seconds (beyond it, enter and exit are infinite).
    static Pass pass(const Obstacle& obstacle, float riderZ, const Track& track, float horizon = 4.0f);
};

}  // namespace game
