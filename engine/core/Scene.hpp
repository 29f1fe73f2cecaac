// Owns every GameObject of the running game and the lists of components the frame visits.
// Creation is immediate; destruction is deferred to the end of the frame.
#pragma once

#include "engine/core/GameObject.hpp"
#include "engine/core/HookList.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

class Scene {
public:
    explicit Scene(Engine& engine) : ownerEngine(engine) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return ownerEngine; }
    bool isLive() const { return live; }

    // A new object, active unless told otherwise, under parent (world position at the parent's
    // origin) or at the root.
    GameObject& createObject(std::string name, GameObject* parent = nullptr, bool active = true);
    // Destroys the object and its subtree at the end of the frame (at once outside a frame).
    // From this call on no hook runs on them but their disable and destroy hooks.
    void destroy(GameObject& object);

    // The first active object with that name or tag, or nullptr.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objectList; }
    std::size_t objectCount() const { return objectList.size(); }
    std::size_t activeObjectCount() const;

    // Frame phases, called by Engine::step in its documented order.
    void runStarts();
    void runUpdates();
    void runLateUpdates();
    void flushDestroys();
    // Destroys every object that is not persistent, at once.
    void unloadNonPersistent();
    void setFrameInProgress(bool value) { inFrame = value; }
    // How many components the frame and late hooks call: the live, started ones whose class
    // has that hook.
    std::size_t updateHookCount() const { return updateHooks.size(); }
    std::size_t lateUpdateHookCount() const { return lateUpdateHooks.size(); }

    template <class Visit>
    void forEachLiveComponent(Visit&& visit) const {
        const std::size_t count = componentList.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = componentList[i];
            if (c && c->isActiveAndEnabled() && !c->gameObject().isDestroyed()) visit(*c);
        }
    }

private:
    friend class GameObject;
    friend class Component;

    void registerComponent(Component& component, GameObject& object);
    void queueStart(Component& component);
    // Brings the component's place in the hook lists in line with its live and started flags.
    void refreshHooks(Component& component);
    void destroyNow(GameObject& object);
    void compactComponents();

    Engine& ownerEngine;
    std::vector<std::unique_ptr<GameObject>> objectList;
    std::vector<Component*> componentList;
    std::vector<Component*> startQueue;
    HookList updateHooks;
    HookList lateUpdateHooks;
    std::uint64_t nextCreationOrder = 0;
    std::vector<GameObject*> pendingDestroys;
    std::size_t removedComponents = 0;
    bool inFrame = false;
    bool live = true;
};

}  // namespace engine
