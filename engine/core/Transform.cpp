// World values are computed on demand by walking the parent chain: hierarchies in the game are
// shallow (a piece, its obstacles, their parts), so a cache would cost more than it saves.
#include "engine/core/Transform.hpp"

#include "engine/core/GameObject.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = owner.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::setLocalEulerAngles(const glm::vec3& degrees) { localRot = glm::quat(glm::radians(degrees)); }

glm::vec3 Transform::localEulerAngles() const { return glm::degrees(glm::eulerAngles(localRot)); }

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPos) * glm::mat4_cast(localRot);
    return glm::scale(m, localScl);
}

glm::mat4 Transform::localToWorldMatrix() const {
    const Transform* p = parent();
    return p ? p->localToWorldMatrix() * localMatrix() : localMatrix();
}

glm::vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(localPos) : localPos;
}

glm::quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRot : localRot;
}

glm::vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScl : localScl;
}

void Transform::setPosition(const glm::vec3& world) {
    const Transform* p = parent();
    localPos = p ? p->inverseTransformPoint(world) : world;
}

void Transform::setRotation(const glm::quat& world) {
    const Transform* p = parent();
    localRot = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
}

glm::vec3 Transform::eulerAngles() const { return glm::degrees(glm::eulerAngles(rotation())); }

void Transform::setEulerAngles(const glm::vec3& degrees) { setRotation(glm::quat(glm::radians(degrees))); }

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    glm::vec3 p = localPos + localRot * (localScl * local);
    const Transform* up = parent();
    return up ? up->transformPoint(p) : p;
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    const Transform* up = parent();
    const glm::vec3 inParent = up ? up->inverseTransformPoint(world) : world;
    const glm::vec3 safeScale{localScl.x != 0 ? localScl.x : 1.0f, localScl.y != 0 ? localScl.y : 1.0f,
                              localScl.z != 0 ? localScl.z : 1.0f};
    return (glm::inverse(localRot) * (inParent - localPos)) / safeScale;
}

}  // namespace engine
