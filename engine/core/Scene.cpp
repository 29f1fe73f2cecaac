// Object ownership and the frame phases of the scene. Every component is in a flat list in
// creation order (a destroyed one leaves a hole that is compacted at the end of the frame);
// the frame and late hooks visit only the hook lists, which hold the live, started components
// whose class has the hook.
#include "engine/core/Scene.hpp"

#include "engine/core/Engine.hpp"

#include <algorithm>

namespace engine {

Scene::~Scene() {
    live = false;
    while (!objectList.empty()) {
        GameObject* root = nullptr;
        for (auto& o : objectList)
            if (!o->parent()) { root = o.get(); break; }
        if (!root) root = objectList.back().get();
        destroyNow(*root);
    }
}

GameObject& Scene::createObject(std::string name, GameObject* parent, bool active) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *object;
    ref.sceneSlot = objectList.size();
    ref.ownActive = active;
    objectList.push_back(std::move(object));
    if (parent) {
        ref.parentObject = parent;
        parent->childObjects.push_back(&ref);
    }
    ref.refreshActive();
    return ref;
}

void Scene::destroy(GameObject& object) {
    if (object.destroyRequested) return;
    object.markDestroyed();
    if (inFrame) {
        pendingDestroys.push_back(&object);
    } else {
        destroyNow(object);
    }
}

void Scene::destroyNow(GameObject& object) {
    object.destroyRequested = true;
    // Disable hooks first (deepest last, as for deactivation), then destroy hooks.
    object.refreshActive();
    while (!object.childObjects.empty()) destroyNow(*object.childObjects.back());
    // No tween may touch the object once it is gone; its callbacks do not run either.
    if (ownerEngine.tweens().isTweening(object)) ownerEngine.tweens().killTweensOf(object);
    for (auto& c : object.components) {
        c->stopAllRoutines();
        c->onDestroy();
        startQueue.erase(std::remove(startQueue.begin(), startQueue.end(), c.get()), startQueue.end());
        componentList[c->sceneSlot] = nullptr;
        ++removedComponents;
    }
    if (object.parentObject) {
        auto& siblings = object.parentObject->childObjects;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
    }
    const std::size_t slot = object.sceneSlot;
    if (slot != objectList.size() - 1) {
        std::swap(objectList[slot], objectList.back());
        objectList[slot]->sceneSlot = slot;
    }
    objectList.pop_back();
}

void Scene::flushDestroys() {
    // Destroy hooks may destroy more objects; keep going until none is waiting.
    for (std::size_t i = 0; i < pendingDestroys.size(); ++i) {
        GameObject* object = pendingDestroys[i];
        bool stillThere = false;
        for (const auto& o : objectList)
            if (o.get() == object) { stillThere = true; break; }
        if (stillThere) destroyNow(*object);
    }
    pendingDestroys.clear();
    compactComponents();
}

void Scene::unloadNonPersistent() {
    // A disable hook of a dying object may hand its children to the root (a holder letting its
    // items go back to their pool); they belong to the old scene as well, so sweep again until
    // no root of it is left.
    std::vector<GameObject*> doomed;
    do {
        doomed.clear();
        for (const auto& o : objectList)
            if (!o->parent() && !o->persistent()) doomed.push_back(o.get());
        for (GameObject* o : doomed) {
            o->markDestroyed();
            destroyNow(*o);
        }
    } while (!doomed.empty());
    pendingDestroys.clear();
    compactComponents();
}

void Scene::compactComponents() {
    if (removedComponents == 0) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < componentList.size(); ++i) {
        if (!componentList[i]) continue;
        componentList[i]->sceneSlot = out;
        componentList[out++] = componentList[i];
    }
    componentList.resize(out);
    removedComponents = 0;
}

GameObject* Scene::find(std::string_view name) const {
    for (const auto& o : objectList)
        if (o->activeInHierarchy() && o->name() == name) return o.get();
    return nullptr;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    for (const auto& o : objectList)
        if (o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

void Scene::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    for (const auto& o : objectList)
        if (o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
}

std::size_t Scene::activeObjectCount() const {
    return static_cast<std::size_t>(
        std::count_if(objectList.begin(), objectList.end(), [](const auto& o) { return o->activeInHierarchy(); }));
}

void Scene::registerComponent(Component& component, GameObject& object) {
    component.attach(object, componentList.size(), nextCreationOrder++);
    componentList.push_back(&component);
}

void Scene::refreshHooks(Component& component) {
    const bool called = component.live && component.started;
    const bool wantsUpdate = called && component.ownsUpdate;
    if (wantsUpdate != component.inUpdateList) {
        component.inUpdateList = wantsUpdate;
        if (wantsUpdate) updateHooks.join(component, component.creationOrder);
        else updateHooks.leave(component.creationOrder);
    }
    const bool wantsLateUpdate = called && component.ownsLateUpdate;
    if (wantsLateUpdate != component.inLateUpdateList) {
        component.inLateUpdateList = wantsLateUpdate;
        if (wantsLateUpdate) lateUpdateHooks.join(component, component.creationOrder);
        else lateUpdateHooks.leave(component.creationOrder);
    }
}

void Scene::queueStart(Component& component) {
    if (component.startQueued) return;
    component.startQueued = true;
    startQueue.push_back(&component);
}

void Scene::runStarts() {
    // Start hooks may enable more components; those join this same phase.
    for (std::size_t i = 0; i < startQueue.size(); ++i) {
        Component* c = startQueue[i];
        c->startQueued = false;
        if (c->started || !c->isActiveAndEnabled() || c->gameObject().isDestroyed()) continue;
        c->started = true;
        refreshHooks(*c);
        c->start();
    }
    startQueue.clear();
}

// An object destroyed during the frame keeps its components listed until the frame's end,
// but they hear nothing more.
void Scene::runUpdates() {
    updateHooks.visit([](Component& c) {
        if (!c.gameObject().isDestroyed()) c.update();
    });
}

void Scene::runLateUpdates() {
    lateUpdateHooks.visit([](Component& c) {
        if (!c.gameObject().isDestroyed()) c.lateUpdate();
    });
}

}  // namespace engine
