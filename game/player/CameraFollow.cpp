/*
 * Moves the camera by easing its transform towards a target that the move and flight methods
 * change. Those methods set only the target, depth offset and easing speed; lateUpdate() does the
 * moving and, once the level has started, sets the roll. start() takes the resting position from
 * the scene, and until then lateUpdate() does nothing.
 */
#include "game/player/CameraFollow.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"

#include <algorithm>

namespace game {

void CameraFollow::start() {
    trans = &transform();
    currentCameraSpeed = cameraSpeed;
    target = trans->position();
    cameraY = target.y;
}

// With xLimit at 1, the first call from the centre gives -1 and a second stays there; moveRight()
// mirrors this.
void CameraFollow::moveLeft() { target.x = std::max(target.x - xLimit, -xLimit); }
void CameraFollow::moveRight() { target.x = std::min(target.x + xLimit, xLimit); }
void CameraFollow::moveUp() { target.y = CameraUp; }
void CameraFollow::moveDown() { target.y = cameraY; }

void CameraFollow::fly() {
    target.y = cameraFly;
    currentCameraSpeed = flyCameraSpeed;
    zTrashold = -zTrasholdInFlight;
}

// The fall speed stays in use until endFly() restores the normal one.
void CameraFollow::fallFromFly() {
    zTrashold = 0.0f;
    target.y = cameraY;
    currentCameraSpeed = fallCameraSpeed;
}

void CameraFollow::endFly() {
    currentCameraSpeed = cameraSpeed;
    target.y = cameraY;
}

void CameraFollow::lateUpdate() {
    if (!trans) return;
    nexxtPosition = {target.x, target.y, target.z + zTrashold};
    // Capped at 1 so that a long frame lands on the target instead of passing it.
    const float t = std::clamp(currentCameraSpeed * engine().time().deltaTime(), 0.0f, 1.0f);
    trans->setPosition(glm::mix(trans->position(), nexxtPosition, t));

    const LevelManager* level = LevelManager::Instance;
    if (!level || !level->isStarted) return;
    const GameManager* gm = GameManager::Instance;
    const LevelDataFile* data = gm ? gm->levelDataFile : nullptr;
    // A level without a bend amplitude cannot bank the camera; it stays level.
    const float roll = data && data->leftRightMaxCurve != 0.0f ? level->leftRight / data->leftRightMaxCurve * data->maxAngel : 0.0f;
    glm::vec3 angles = trans->eulerAngles();
    angles.z = roll;
    trans->setEulerAngles(angles);
}

}  // namespace game
