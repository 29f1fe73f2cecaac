// The engine a game runs in: the scene, time, random source, input, templates, routines, tweens,
// particles, sound and the scene loader, stepped one frame at a time the same way headless and in
// the window.
//
// Frame order (Engine::step), the one place it is fixed:
//   1. time         the clocks advance by the frame time (scaled by the time scale); sound
//                   playback advances by the unscaled frame time, ending clips that are done
//   2. services     web replies and platform services (on unscaled time) deliver what finished
//   3. start hooks  components enabled since the last frame, before their first frame hook
//   4. frame hooks  update() of every live, started component, in creation order
//   5. routines     each waiting routine resumes if what it waits for has come
//   6. tweens       running tweens advance
//   7. late hooks   lateUpdate() of every live, started component
//   8. physics      bodies integrate, then trigger contacts give enter and leave hooks
//   9. destroys     objects destroyed during the frame go, with their disable and destroy hooks
//  10. scene load   a scene load asked for during the frame happens now
// Input edges (pointer pressed or released, keys) belong to the frame they were fed before.
#pragma once

#include "engine/core/Input.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/StateReport.hpp"
#include "engine/core/TemplateLibrary.hpp"
#include "engine/core/Time.hpp"
#include "engine/fx/ParticleWorld.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/platform/PlatformServices.hpp"
#include "engine/render/RenderWorld.hpp"
#include "engine/sound/SoundSystem.hpp"
#include "engine/tween/TweenSystem.hpp"
#include "engine/ui/UiSystem.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Engine {
public:
    using SceneBuilder = std::function<void(Engine&)>;
    using FrameService = std::function<void(Engine&)>;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Scene& scene() { return *world; }
    Time& time() { return clock; }
    Random& random() { return randomSource; }
    Input& input() { return inputState; }
    TemplateLibrary& templates() { return *templateLibrary; }
    RoutineScheduler& routines() { return routineScheduler; }
    StateReport& stateReport() { return report; }
    RenderWorld& render() { return renderWorld; }
    PhysicsWorld& physics() { return physicsWorld; }
    TweenSystem& tweens() { return tweenSystem; }
    ParticleWorld& particles() { return particleWorld; }
    SoundSystem& sound() { return soundSystem; }
    UiSystem& ui() { return uiSystem; }
    PlatformServices& platform() { return platformServices; }

    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    // Destroys every object not marked persistent and runs the named scene's builder. Asked
    // during a frame, it happens at the end of that frame. An unknown name logs and fails.
    bool loadScene(std::string_view name);
    const std::string& activeSceneName() const { return activeScene; }
    // Called with the scene's name as a load begins, after the old objects went and before
    // the builder runs: where a recorder starts a run's record and seeds it.
    using SceneLoadListener = std::function<void(Engine&, const std::string&)>;
    void setSceneLoadListener(SceneLoadListener listener) { sceneLoadListener = std::move(listener); }

    // Called once a frame in phase 2, in the order added; for web clients and platform services.
    void addFrameService(FrameService service) { services.push_back(std::move(service)); }

    void step(float deltaSeconds);
    bool inFrame() const { return frameRunning; }

private:
    void performLoad(const std::string& name);

    Time clock;
    Random randomSource;
    Input inputState;
    RoutineScheduler routineScheduler;
    StateReport report;
    RenderWorld renderWorld;
    PhysicsWorld physicsWorld;
    TweenSystem tweenSystem;
    ParticleWorld particleWorld;
    SoundSystem soundSystem;
    UiSystem uiSystem{inputState};
    PlatformServices platformServices;
    std::vector<FrameService> services;
    std::unique_ptr<Scene> world;
    std::unique_ptr<TemplateLibrary> templateLibrary;
    std::map<std::string, SceneBuilder, std::less<>> sceneBuilders;
    std::string activeScene;
    std::string pendingScene;
    SceneLoadListener sceneLoadListener;
    bool frameRunning = false;
};

}  // namespace engine
