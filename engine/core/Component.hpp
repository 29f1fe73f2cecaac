// Base of every behaviour attached to a GameObject. The scene calls the hooks below in the
// frame order documented in Engine.hpp (update and lateUpdate only on components whose class
// declares them); a component owns the routines it starts.
#pragma once

#include "engine/core/Routine.hpp"

#include <cstdint>

namespace engine {

class GameObject;
class Transform;
class Scene;
class Engine;
class TriggerVolume;
class UiElement;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;

    bool enabled() const { return enabledFlag; }
    void setEnabled(bool value);
    // True while the object is active in the scene, this component is enabled and the object
    // is not being destroyed: exactly between the enable and the disable hook.
    bool isActiveAndEnabled() const { return live; }

    // The UI walks every object's components each frame; asking this is much cheaper than a
    // dynamic_cast, above all in WebAssembly.
    virtual UiElement* asUiElement() { return nullptr; }

    // Starts a routine owned by this component; it runs at once up to its first wait. Routines
    // stop when the component is disabled, its object is deactivated, or it is destroyed.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onTriggerEnter(TriggerVolume&) {}
    virtual void onTriggerExit(TriggerVolume&) {}
    virtual void onDestroy() {}

private:
    friend class GameObject;
    friend class Scene;
    friend class PhysicsWorld;

    void attach(GameObject& object, std::size_t sceneIndex, std::uint64_t order);
    void refreshLive();

    GameObject* owner = nullptr;
    std::size_t sceneSlot = 0;
    // Creation number: the frame calls hooks in this order.
    std::uint64_t creationOrder = 0;
    // Whether the concrete class has its own update or lateUpdate; set when it is added, so
    // the scene never lists a component for a hook that would do nothing.
    bool ownsUpdate = true;
    bool ownsLateUpdate = true;
    bool inUpdateList = false;
    bool inLateUpdateList = false;
    bool enabledFlag = true;
    bool awoken = false;
    bool started = false;
    bool live = false;
    bool startQueued = false;
};

}  // namespace engine
