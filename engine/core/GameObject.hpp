// A scene object: name, tag, own active flag, parent and children, a Transform and components.
// Only the Scene creates and destroys them; everything else holds plain references.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Scene;
class Engine;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return objectName; }
    void setName(std::string value) { objectName = std::move(value); }
    const std::string& tag() const { return objectTag; }
    void setTag(std::string value) { objectTag = std::move(value); }
    bool compareTag(std::string_view value) const { return objectTag == value; }

    bool activeSelf() const { return ownActive; }
    // Active in the scene: this object and every parent are active.
    bool activeInHierarchy() const { return hierarchyActive; }
    void setActive(bool value);

    // Survives scene loads (with its children) when set on a root object.
    bool persistent() const { return survivesLoads; }
    void setPersistent(bool value) { survivesLoads = value; }
    bool isDestroyed() const { return destroyRequested; }

    Transform& transform() { return ownTransform; }
    const Transform& transform() const { return ownTransform; }
    GameObject* parent() const { return parentObject; }
    const std::vector<GameObject*>& children() const { return childObjects; }
    // Makes room for that many children, for objects that take many and let them go again.
    void reserveChildren(std::size_t count) { childObjects.reserve(count); }
    std::size_t childCount() const { return childObjects.size(); }
    GameObject* child(std::size_t index) const { return index < childObjects.size() ? childObjects[index] : nullptr; }
    // Moves this object under a new parent (or to the root with nullptr). With
    // worldPositionStays the world position, rotation and scale are kept.
    void setParent(GameObject* newParent, bool worldPositionStays = true);
    bool isChildOf(const GameObject& ancestor) const;

    // A direct child by name, or nullptr.
    GameObject* findChild(std::string_view childName) const;
    // The first object of that name in the subtree below this one (depth first), or nullptr.
    GameObject* findDescendant(std::string_view childName) const;

    Scene& scene() const { return ownerScene; }
    Engine& engine() const;

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        adopt(std::move(component), ownsUpdate<T>(), ownsLateUpdate<T>());
        return ref;
    }

    template <class T>
    T* getComponent() const {
        for (const auto& c : components)
            if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
        return nullptr;
    }

    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !hierarchyActive) return nullptr;
        if (T* own = getComponent<T>()) return own;
        for (GameObject* c : childObjects)
            if (T* found = c->getComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }

    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !hierarchyActive) return;
        for (const auto& c : components)
            if (auto* typed = dynamic_cast<T*>(c.get())) out.push_back(typed);
        for (GameObject* c : childObjects) c->getComponentsInChildren(out, includeInactive);
    }

    // Visits the same components getComponentsInChildren collects, without a list to fill:
    // for the paths that run every frame.
    template <class T, class Visit>
    void forEachComponentInChildren(Visit&& visit, bool includeInactive = false) const {
        if (!includeInactive && !hierarchyActive) return;
        for (const auto& c : components)
            if (auto* typed = dynamic_cast<T*>(c.get())) visit(*typed);
        for (GameObject* c : childObjects) c->forEachComponentInChildren<T>(visit, includeInactive);
    }

    const std::vector<std::unique_ptr<Component>>& allComponents() const { return components; }

private:
    friend class Scene;
    friend class TweenSystem;

    void adopt(std::unique_ptr<Component> component, bool ownsUpdate, bool ownsLateUpdate);

    // Whether T, or a class between it and Component, declares the hook. &T::update names the
    // lowest declaration: Component's own is reachable from here (a friend) and has Component's
    // pointer type; one declared below Component is either out of reach (not public) or has
    // another pointer type.
    template <class T>
    static consteval bool ownsUpdate() {
        if constexpr (requires { &T::update; }) return !std::is_same_v<decltype(&T::update), void (Component::*)()>;
        else return true;
    }
    template <class T>
    static consteval bool ownsLateUpdate() {
        if constexpr (requires { &T::lateUpdate; })
            return !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
        else return true;
    }
    void refreshActive();
    void markDestroyed();

    Scene& ownerScene;
    std::string objectName;
    std::string objectTag = "Untagged";
    Transform ownTransform;
    GameObject* parentObject = nullptr;
    std::vector<GameObject*> childObjects;
    std::vector<std::unique_ptr<Component>> components;
    std::size_t sceneSlot = 0;
    // The first slot of this object's list of live tweens, kept by TweenSystem (the slots link
    // the rest), so the tweens of one object are found without a search.
    std::size_t firstTweenSlot = static_cast<std::size_t>(-1);
    bool ownActive = true;
    bool hierarchyActive = false;
    bool survivesLoads = false;
    bool destroyRequested = false;
};

}  // namespace engine
