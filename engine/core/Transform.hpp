// Position, rotation and scale of a scene object, local to its parent, with the world values
// derived through the parent chain and kept until a change here or above makes them stale.
// Every GameObject owns exactly one.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner; }
    Transform* parent() const;

    const glm::vec3& localPosition() const { return localPos; }
    const glm::quat& localRotation() const { return localRot; }
    const glm::vec3& localScale() const { return localScl; }
    void setLocalPosition(const glm::vec3& value) {
        localPos = value;
        worldChanged();
    }
    void setLocalRotation(const glm::quat& value) {
        localRot = glm::normalize(value);
        worldChanged();
    }
    void setLocalScale(const glm::vec3& value) {
        localScl = value;
        worldChanged();
    }
    void setLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 localEulerAngles() const;
    void translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }

    glm::vec3 position() const;
    glm::quat rotation() const { return world().rotation; }
    glm::vec3 lossyScale() const { return world().scale; }
    void setPosition(const glm::vec3& world);
    void setRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const { return world().matrix; }
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const { return rotation() * local; }

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

private:
    friend class GameObject;

    struct WorldValues {
        glm::mat4 matrix{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };

    const WorldValues& world() const {
        if (worldStale) refreshWorld();
        return cachedWorld;
    }
    void refreshWorld() const;
    // Marks the world values of this transform and everything below it stale.
    void worldChanged() {
        if (!worldStale) markSubtreeStale();
    }
    void markSubtreeStale();

    GameObject& owner;
    glm::vec3 localPos{0.0f};
    glm::quat localRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScl{1.0f};
    // Stale here means stale below too, so marking stops at the first stale transform.
    mutable WorldValues cachedWorld;
    mutable bool worldStale = true;
};

}  // namespace engine
