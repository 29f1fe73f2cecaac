#include "game/shell/hints/HintFollower.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/StateReport.hpp"
#include "game/player/Player.hpp"
#include "game/player/StartGameOnMouseDown.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/ObstacleManager.hpp"
#include "game/scenes/ObstacleCatalogue.hpp"
#include "game/player/SwipeManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/shell/hints/FirstRunHints.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

namespace game {

namespace {

// The count is fixed up front, so a handler added during the raise waits for the next one;
// checking size() again keeps the index valid when a handler removes entries.
void raise(const SwipeManager::Event& event) {
    const std::size_t count = event.size();
    for (std::size_t i = 0; i < count && i < event.size(); ++i) {
        const auto handler = event[i];
        if (handler) handler();
    }
}

bool isObstacleTag(const std::string& tag) {
    for (const ObstacleKind& kind : ObstacleCatalogue::kinds())
        if (kind.tag == tag) return true;
    return false;
}

}  // namespace

HintFollower* HintFollower::addTo(engine::Engine& engine) {
    SwipeManager* swipes = nullptr;
    for (const auto& object : engine.scene().objects())
        if (auto* s = object->getComponent<SwipeManager>()) swipes = s;
    // Without a swipe manager nothing is added to the scene and the caller gets null; with
    // several, the last one found is used.
    if (!swipes) return nullptr;
    auto& follower = engine.scene().createObject("HintFollower").addComponent<HintFollower>();
    follower.swipes = swipes;
    return &follower;
}

void HintFollower::awake() {
    reportToken = engine().stateReport().add("follower", [this] {
        return nlohmann::json{{"movesMade", movesMade},
                              {"obstaclesPassed", obstaclesPassed},
                              {"obstaclesPassedInLane", obstaclesPassedInLane},
                              {"endedBy", endedBy},
                              {"secondsAlive", secondsAlive}};
    });
}

void HintFollower::onDestroy() { engine().stateReport().remove(reportToken); }

void HintFollower::countPassed() {
    const GameManager* gm = GameManager::Instance;
    if (!gm || !gm->obstacleManager || !gm->player) return;
    const float riderZ = gm->player->transform().position().z;
    for (const auto& [piece, objects] : gm->obstacleManager->obstaclesInChunks)
        for (const engine::GameObject* object : objects) {
            if (!object->activeInHierarchy() || !isObstacleTag(object->tag())) continue;
            const float ahead = object->transform().position().z - riderZ;
            const auto it = lastAhead.find(object);
            // A pass is a change of sign between two looks: 0.4 ahead last frame and -0.2 now
            // counts once. An obstacle first seen behind the rider has no earlier entry and is not
            // counted.
            if (it != lastAhead.end() && it->second > 0.0f && ahead <= 0.0f) {
                ++obstaclesPassed;
                if (std::abs(object->transform().position().x - gm->player->transform().position().x) < 1.0f) ++obstaclesPassedInLane;
            }
            lastAhead[object] = ahead;
        }
}

void HintFollower::update() {
    const LevelManager* level = LevelManager::Instance;
    if (!level) return;
    if (level->isGameOver) {
        if (endedBy.empty() && level->lastObstacleCollided) endedBy = level->lastObstacleCollided->tag();
        return;
    }
    if (started) {
        countPassed();
        secondsAlive += engine().time().deltaTime();
    }
    if (!started) {
        if (engine::GameObject* area = engine().scene().find("StartArea"))
            if (auto* start = area->getComponent<StartGameOnMouseDown>()) start->startGame();
        started = level->isStarted;
        return;
    }
    const FirstRunHints* hints = FirstRunHints::Instance;
    if (!makesMoves || !swipes || !hints || !hints->now() || hints->hintsShown() == answeredHint) return;
    answeredHint = hints->hintsShown();
    ++movesMade;
    switch (hints->shown()) {
        case HintMove::Left: raise(swipes->OnSwipeLeft); break;
        case HintMove::Right: raise(swipes->OnSwipeRight); break;
        case HintMove::Jump: raise(swipes->OnSwipeUp); break;
        case HintMove::Crouch: raise(swipes->OnSwipeDown); break;
        case HintMove::None: break;
    }
}

}  // namespace game
