// The scene's camera: the window renders from the live camera with the highest depth.
#pragma once

#include "engine/core/Component.hpp"

#include <glm/glm.hpp>

namespace engine {

class Camera : public Component {
public:
    // Vertical field of view on a landscape screen.
    float fieldOfViewDegrees = 60.0f;
    // On narrow (portrait) screens the vertical view widens until the horizontal view is at
    // least this, so what is beside the middle stays on screen; 0 keeps the vertical view.
    float minimumHorizontalDegrees = 0.0f;
    float nearPlane = 0.3f;
    float farPlane = 400.0f;
    int depth = 0;
    glm::vec4 clearColor{0.45f, 0.62f, 0.85f, 1.0f};

    // Camera matrices for a screen of the given aspect ratio; the camera looks along +z.
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(float aspect) const;
    float verticalFieldOfView(float aspect) const;

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
