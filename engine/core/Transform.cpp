// World values are kept from the last read and rebuilt on the next read after a change of
// this transform or one above it: a frame reads most world values many times (the renderer,
// the triggers, the game) and changes few of them.
#include "engine/core/Transform.hpp"

#include "engine/core/GameObject.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = owner.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
    localRot = glm::quat(glm::radians(degrees));
    worldChanged();
}

glm::vec3 Transform::localEulerAngles() const { return glm::degrees(glm::eulerAngles(localRot)); }

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPos) * glm::mat4_cast(localRot);
    return glm::scale(m, localScl);
}

void Transform::refreshWorld() const {
    if (const Transform* p = parent()) {
        const WorldValues& above = p->world();
        cachedWorld.matrix = above.matrix * localMatrix();
        cachedWorld.rotation = above.rotation * localRot;
        cachedWorld.scale = above.scale * localScl;
    } else {
        cachedWorld.matrix = localMatrix();
        cachedWorld.rotation = localRot;
        cachedWorld.scale = localScl;
    }
    worldStale = false;
}

void Transform::markSubtreeStale() {
    worldStale = true;
    for (GameObject* child : owner.children()) child->transform().worldChanged();
}

// A root's world values are its local ones, used as they are so that no rounding creeps in.
glm::vec3 Transform::position() const {
    if (!owner.parent()) return localPos;
    return glm::vec3(world().matrix[3]);
}

void Transform::setPosition(const glm::vec3& world) {
    const Transform* p = parent();
    setLocalPosition(p ? p->inverseTransformPoint(world) : world);
}

void Transform::setRotation(const glm::quat& world) {
    const Transform* p = parent();
    setLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

glm::vec3 Transform::eulerAngles() const { return glm::degrees(glm::eulerAngles(rotation())); }

void Transform::setEulerAngles(const glm::vec3& degrees) { setRotation(glm::quat(glm::radians(degrees))); }

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    if (!owner.parent()) return localPos + localRot * (localScl * local);
    return glm::vec3(world().matrix * glm::vec4(local, 1.0f));
}

// Walks the parents rather than inverting the world matrix: a zero scale on the way leaves
// that axis as it is instead of making the whole matrix singular.
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    const Transform* up = parent();
    const glm::vec3 inParent = up ? up->inverseTransformPoint(world) : world;
    const glm::vec3 safeScale{localScl.x != 0 ? localScl.x : 1.0f, localScl.y != 0 ? localScl.y : 1.0f,
                              localScl.z != 0 ? localScl.z : 1.0f};
    return (glm::inverse(localRot) * (inParent - localPos)) / safeScale;
}

}  // namespace engine
