// The game camera: eases towards a few target positions chosen by the rider (a sideways offset
// per lane, a base, a raised and a flying height, a depth pulled back in flight) and, during a
// run, rolls with the world's left/right bend. Driven by Player; one per game scene.
#pragma once

#include "engine/core/Component.hpp"

#include <glm/glm.hpp>

namespace engine {
class Transform;
}

namespace game {

class CameraFollow : public engine::Component {
public:
    engine::Transform* trans = nullptr;
    glm::vec3 target{0.0f};
    float cameraY = 0.0f;
    float xLimit = 1.0f;
    float cameraSpeed = 2.0f;
    float currentCameraSpeed = 2.0f;
    float CameraUp = 4.71f;
    float cameraFly = 10.0f;
    float flyCameraSpeed = 1.5f;
    float fallCameraSpeed = 3.0f;
    float zTrasholdInFlight = 2.0f;
    float zTrashold = 0.0f;
    glm::vec3 nexxtPosition{0.0f};

    void moveLeft();
    void moveRight();
    void moveUp();
    void moveDown();
    void fly();
    void fallFromFly();
    void endFly();

protected:
    void start() override;
    void lateUpdate() override;
};

}  // namespace game
