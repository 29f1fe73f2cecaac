// One frame in the order documented in Engine.hpp, and scene loading.
#include "engine/core/Engine.hpp"

#include "engine/core/Log.hpp"

namespace engine {

// Owns the game's systems and drives them through one frame at a time. step raises frameRunning
// while the systems run, and loadScene reads it to choose between loading at once and leaving the
// name in pendingScene for the end of step. The template library is built on the scene, so the
// scene is made first and released last.
Engine::Engine()
    : world(std::make_unique<Scene>(*this)), templateLibrary(std::make_unique<TemplateLibrary>(*world)) {}

Engine::~Engine() {
    // Objects go before the routines and services they may still refer to.
    templateLibrary.reset();
    world.reset();
    routineScheduler.clear();
}

// Registering a name again replaces its builder.
void Engine::registerScene(std::string name, SceneBuilder builder) { sceneBuilders[std::move(name)] = std::move(builder); }

bool Engine::hasScene(std::string_view name) const { return sceneBuilders.find(name) != sceneBuilders.end(); }

bool Engine::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        Log::error("no scene named \"" + std::string(name) + "\"");
        return false;
    }
    if (frameRunning) {
        // One name is kept, so the last request in a frame wins.
        pendingScene = std::string(name);
        return true;
    }
    performLoad(std::string(name));
    return true;
}

void Engine::performLoad(const std::string& name) {
    world->unloadNonPersistent();
    templateLibrary->clear();
    // Set before the listener and builder run, so both can read the new name.
    activeScene = name;
    if (sceneLoadListener) sceneLoadListener(*this, name);
    const auto it = sceneBuilders.find(name);
    if (it != sceneBuilders.end() && it->second) it->second(*this);
}

void Engine::step(float deltaSeconds) {
    frameRunning = true;
    world->setFrameInProgress(true);
    // Comes first because the systems below take their time from this clock.
    clock.beginFrame(deltaSeconds);
    soundSystem.advance(clock.unscaledDeltaTime());
    for (auto& service : services) service(*this);
    platformServices.update(clock.unscaledDeltaTime());
    world->runStarts();
    world->runUpdates();
    routineScheduler.advance(clock.deltaTime(), clock.unscaledDeltaTime());
    tweenSystem.advance(clock.deltaTime(), clock.unscaledDeltaTime());
    world->runLateUpdates();
    physicsWorld.step(clock.deltaTime());
    world->flushDestroys();
    inputState.endFrame();
    world->setFrameInProgress(false);
    frameRunning = false;
    if (!pendingScene.empty()) {
        const std::string name = std::move(pendingScene);
        // Emptied before the load, so the next frame does not repeat it.
        pendingScene.clear();
        performLoad(name);
    }
}

}  // namespace engine
