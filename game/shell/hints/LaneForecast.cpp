// A side-to-side obstacle is stepped at the game's logic step the way it moves itself (move,
// then turn once past its bound), so the forecast lands where the obstacle will really be.
#include "game/shell/hints/LaneForecast.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "game/items/MovingElement.hpp"
#include "game/items/ObstacleMoveHorizontal.hpp"
#include "game/items/RollingStoneObstacle.hpp"

#include <algorithm>
#include <cmath>

namespace game {

int LaneForecast::laneOf(float x) {
    return std::clamp(static_cast<int>(std::lround(x / laneSpacing)) + 1, 0, 2);
}

LaneForecast::Obstacle LaneForecast::describe(const engine::GameObject& object, const ObstacleKind& kind) {
    Obstacle out;
    const glm::vec3 at = object.transform().position();
    out.move = kind.move;
    out.x = at.x;
    out.z = at.z;
    out.back = static_cast<float>(kind.length);
    if (const auto* wheel = object.getComponent<ObstacleMoveHorizontal>()) {
        out.sideSpeed = wheel->speed;
        out.sideDirection = wheel->direction;
        out.sideBound = ObstacleMoveHorizontal::outerLane;
        // Its deadly volume is its true extent: the lanes it leaves free are narrow gaps in
        // time, and a rougher size would close them.
        if (const auto* volume = object.getComponent<engine::TriggerVolume>()) {
            out.front = volume->center.z - volume->size.z * 0.5f;
            out.back = volume->center.z + volume->size.z * 0.5f;
            out.halfWidth = volume->size.x * 0.5f;
        }
    } else if (const auto* stone = object.getComponent<RollingStoneObstacle>()) {
        out.towardsSpeed = stone->speed;
        out.towardsWithin = RollingStoneObstacle::approachDistance;
    } else if (object.getComponent<MovingElement>()) {
        // Taken as driving already: it sets off before the rider could react to it.
        out.towardsSpeed = MovingElement::driveSpeed;
    }
    return out;
}

LaneForecast::Pass LaneForecast::pass(const Obstacle& obstacle, float riderZ, const Track& track, float horizon) {
    Pass out;
    out.enter = out.exit = std::numeric_limits<float>::infinity();
    const float reach = obstacle.halfWidth + riderHalfWidth;
    const auto cover = [&out, reach](float at) {
        for (int lane = 0; lane < 3; ++lane)
            if (std::abs(at - laneX(lane)) < reach) out.lanes[static_cast<std::size_t>(lane)] = true;
    };
    const bool sideways = obstacle.sideSpeed > 0.0f;
    if (!sideways) out.lanes[static_cast<std::size_t>(laneOf(obstacle.x))] = true;
    float z = obstacle.z - riderZ;
    float x = obstacle.x;
    int direction = obstacle.sideDirection >= 0 ? 1 : -1;
    float speed = track.speed;
    float timer = track.rampTimer;
    const auto front = [&] { return z + obstacle.front - riderHalfDepth; };
    const auto back = [&] { return z + obstacle.back + riderHalfDepth; };
    if (back() <= 0.0f) {
        out.enter = out.exit = 0.0f;
        return out;
    }
    // Already beside the rider: how long ago it arrived, at today's speed.
    if (front() <= 0.0f) {
        out.enter = speed > 0.0f ? front() / speed : 0.0f;
        if (sideways) cover(x);
    }
    for (float t = step; t <= horizon; t += step) {
        if (speed < track.maxSpeed) {
            timer += step;
            if (timer >= track.rampEvery) {
                timer = 0.0f;
                speed = std::min(track.maxSpeed, speed + track.rampBy);
            }
        }
        const bool driving = obstacle.towardsSpeed > 0.0f && std::abs(z) <= obstacle.towardsWithin;
        z -= (speed + (driving ? obstacle.towardsSpeed : 0.0f)) * step;
        if (sideways) {
            x += obstacle.sideSpeed * static_cast<float>(direction) * step;
            if (x > obstacle.sideBound) direction = -1;
            if (x < -obstacle.sideBound) direction = 1;
        }
        if (std::isinf(out.enter) && front() <= 0.0f) out.enter = t;
        if (!std::isinf(out.enter) && sideways) cover(x);
        if (back() <= 0.0f) {
            out.exit = t;
            return out;
        }
    }
    return out;
}

}  // namespace game
