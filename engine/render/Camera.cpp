// The camera looks along its forward (+z) axis with +y up and +x to the right, as the world
// scrolls towards -z.
#include "engine/render/Camera.hpp"

#include "engine/core/Engine.hpp"
#include "engine/render/RenderWorld.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

glm::mat4 Camera::viewMatrix() const {
    const glm::vec3 eye = transform().position();
    return glm::lookAt(eye, eye + transform().forward(), transform().up());
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    // The game's world is left-handed (+x is to the right when looking along +z) while glm's
    // look-at is right-handed: the picture is mirrored here, after the view-space bend of the
    // curved world, so the right lane shows on the right and the bend and the camera's roll
    // keep their relation.
    return glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f)) *
           glm::perspective(glm::radians(verticalFieldOfView(aspect)), aspect > 0.0f ? aspect : 1.0f, nearPlane, farPlane);
}

float Camera::verticalFieldOfView(float aspect) const {
    if (minimumHorizontalDegrees <= 0.0f || aspect <= 0.0f) return fieldOfViewDegrees;
    const float needed = glm::degrees(2.0f * std::atan(std::tan(glm::radians(minimumHorizontalDegrees) * 0.5f) / aspect));
    return std::min(std::max(fieldOfViewDegrees, needed), 120.0f);
}

void Camera::onEnable() { engine().render().addCamera(*this); }
void Camera::onDisable() { engine().render().removeCamera(*this); }

}  // namespace engine
