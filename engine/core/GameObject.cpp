// Activation through the hierarchy and re-parenting. Hooks run depth first: an object's
// components before its children's when enabling, and after them when disabling.
#include "engine/core/GameObject.hpp"

#include "engine/core/Scene.hpp"

#include <algorithm>

namespace engine {

// Keeps each object's cached hierarchyActive in step with its own flag, its parent's cached value
// (for a root, whether the scene is live) and destroyRequested. setActive and setParent change one
// of these inputs and then call refreshActive, which passes a change on to components and
// children. adopt brings a new component to the same state. markDestroyed only sets flags, which
// count from the next refreshActive on.
GameObject::GameObject(Scene& scene, std::string name)
    : ownerScene(scene), objectName(std::move(name)), ownTransform(*this) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const { return ownerScene.engine(); }

void GameObject::setActive(bool value) {
    if (ownActive == value) return;
    ownActive = value;
    refreshActive();
}

void GameObject::refreshActive() {
    const bool parentActive = parentObject ? parentObject->hierarchyActive : ownerScene.isLive();
    const bool now = ownActive && parentActive && !destroyRequested;
    // An unchanged value ends the walk here. A child switched off by its own flag stays off when
    // its parent is enabled, and nothing below it is visited.
    if (now == hierarchyActive) return;
    // Stored before the loops because the children read it as their parent's state, and a hook
    // that changes activation again compares against it.
    hierarchyActive = now;
    // Hooks may add components or children or change activation again; index each time.
    if (now) {
        for (std::size_t i = 0; i < components.size(); ++i) components[i]->refreshLive();
        for (std::size_t i = 0; i < childObjects.size(); ++i) childObjects[i]->refreshActive();
    } else {
        for (std::size_t i = 0; i < childObjects.size(); ++i) childObjects[i]->refreshActive();
        for (std::size_t i = 0; i < components.size(); ++i) components[i]->refreshLive();
    }
}

void GameObject::setParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parentObject || newParent == this) return;
    // Moving under a descendant would close a loop of parents, and the walk in isChildOf would not
    // end.
    if (newParent && newParent->isChildOf(*this)) return;
    // The world values have to be read while the old parent is still linked.
    const glm::vec3 worldPos = ownTransform.position();
    const glm::quat worldRot = ownTransform.rotation();
    const glm::vec3 worldScale = ownTransform.lossyScale();
    if (parentObject) {
        auto& siblings = parentObject->childObjects;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parentObject = newParent;
    if (newParent) newParent->childObjects.push_back(this);
    ownTransform.worldChanged();
    if (worldPositionStays) {
        ownTransform.setPosition(worldPos);
        ownTransform.setRotation(worldRot);
        const glm::vec3 parentScale = newParent ? newParent->transform().lossyScale() : glm::vec3(1.0f);
        // World scale 6 under a parent scale of 2 gives local scale 3. An axis where the parent's
        // scale is 0 takes the world value, avoiding a division by zero.
        ownTransform.setLocalScale(glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                                             parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                                             parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z));
    }
    refreshActive();
}

bool GameObject::isChildOf(const GameObject& ancestor) const {
    // Starts at the parent, so an object is not its own child; setParent therefore tests for
    // itself separately.
    for (const GameObject* p = parentObject; p; p = p->parentObject)
        if (p == &ancestor) return true;
    return false;
}

GameObject* GameObject::findChild(std::string_view childName) const {
    for (GameObject* c : childObjects)
        if (c->objectName == childName) return c;
    return nullptr;
}

GameObject* GameObject::findDescendant(std::string_view childName) const {
    for (GameObject* c : childObjects) {
        if (c->objectName == childName) return c;
        // The whole subtree of one child is searched before its next sibling, so a deep match
        // under the first child wins over a direct second child.
        if (GameObject* deeper = c->findDescendant(childName)) return deeper;
    }
    return nullptr;
}

void GameObject::adopt(std::unique_ptr<Component> component, bool ownsUpdate, bool ownsLateUpdate) {
    // Taken before the move below empties the pointer; the object it refers to stays where it is.
    Component& ref = *component;
    ref.ownsUpdate = ownsUpdate;
    ref.ownsLateUpdate = ownsLateUpdate;
    components.push_back(std::move(component));
    ownerScene.registerComponent(ref, *this);
    ref.refreshLive();
}

void GameObject::markDestroyed() {
    destroyRequested = true;
    for (GameObject* c : childObjects) c->markDestroyed();
}

}  // namespace engine
