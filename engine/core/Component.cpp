// Turns the object's activation and the component's enabled flag into the enable, disable and
// first-activation hooks, each fired exactly when the combined state changes.
#include "engine/core/Component.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"

namespace engine {

// Links a component to its object, scene and engine, and keeps its live flag in step with both.
// Whatever changes activation goes through refreshLive, which compares the wanted state with the
// flag and runs hooks on a difference. The accessors need attach to have set the owner first.
Transform& Component::transform() const { return owner->transform(); }
Scene& Component::scene() const { return owner->scene(); }
Engine& Component::engine() const { return owner->scene().engine(); }

void Component::attach(GameObject& object, std::size_t sceneIndex, std::uint64_t order) {
    owner = &object;
    sceneSlot = sceneIndex;
    creationOrder = order;
}

void Component::setEnabled(bool value) {
    if (enabledFlag == value) return;
    enabledFlag = value;
    refreshLive();
}

void Component::refreshLive() {
    const bool objectActive = owner->activeInHierarchy() && !owner->isDestroyed();
    // Awake depends on the object alone, so a disabled component gets it too.
    if (objectActive && !awoken) {
        awoken = true;
        awake();
    }
    // Computed afresh because awake may have changed the state.
    const bool shouldBeLive = owner->activeInHierarchy() && !owner->isDestroyed() && enabledFlag;
    if (shouldBeLive == live) return;
    // Set before the hooks, so a nested call from one compares against the new state.
    live = shouldBeLive;
    scene().refreshHooks(*this);
    if (live) {
        onEnable();
        // onEnable may have disabled the component again.
        if (!started && live) scene().queueStart(*this);
    } else {
        stopAllRoutines();
        onDisable();
    }
}

RoutineHandle Component::startRoutine(Routine routine) {
    // The routine is dropped and an empty handle returned.
    if (!live) return RoutineHandle{};
    return engine().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) { engine().routines().stop(handle); }

void Component::stopAllRoutines() { engine().routines().stopAllOf(*this); }

}  // namespace engine
