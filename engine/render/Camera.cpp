// The camera looks along its forward (+z) axis with +y up, as the world scrolls towards -z.
#include "engine/render/Camera.hpp"

#include "engine/core/Engine.hpp"
#include "engine/render/RenderWorld.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

glm::mat4 Camera::viewMatrix() const {
    const glm::vec3 eye = transform().position();
    return glm::lookAt(eye, eye + transform().forward(), transform().up());
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(fieldOfViewDegrees), aspect > 0.0f ? aspect : 1.0f, nearPlane, farPlane);
}

void Camera::onEnable() { engine().render().addCamera(*this); }
void Camera::onDisable() { engine().render().removeCamera(*this); }

}  // namespace engine
